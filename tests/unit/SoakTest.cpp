// Long use: the launcher window read from the real stored layout takes thousands of random but
// reproducible pointer messages, delivered as the system delivers them (to the capture holder, or
// to the window under the pointer, in that window's coordinates). After every message the
// buttons' state rules hold and no error has escaped; GDI and USER objects do not grow; every
// media device opened is closed with the window.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "GdiScopes.h"
#include "LauncherFixture.h"
#include "MediaTestSupport.h"
#include "ModalBoxes.h"
#include "ObjectCounts.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

constexpr int kMessages = 12000;
constexpr unsigned kSeed = 1997;

class Soak : public testing::Test {
protected:
  void SetUp() override {
    Mci.Devices["WaveAudio"].Length = 10;  // the click has "ended" at every press: each one rewinds
    // Both programs are found, so no dialog is expected: any modal box is an escaped error.
    FLaunch->FileExists = [](const std::string& path) {
      return path == "D:\\Zelko97\\viwin.exe" || path == "E:\\mtrop95\\mtplay95.exe";
    };
    FLaunch->Start = [this](const std::string& commandLine, int) {
      Started.push_back(commandLine);
      return 0ul;
    };
    Form = LoadLauncherWindow();
    // Exit's half-second pause and close would turn the soak into minutes; its click is counted
    // instead, like every other button's action.
    Form->ExitButton->SetOnClick([this](TObject*) { ++ExitClicks; });
    Form->Show();
    PumpMessages();
    Buttons = LauncherButtons(*Form);
  }
  void TearDown() override { Form.reset(); }

  // Delivers one pointer message at client point (x, y) of the form, as the system would.
  void Deliver(unsigned msg, WPARAM keys, int x, int y) {
    HWND target = GetCapture();
    if (!target) {
      target = Form->Handle();
      for (THighlightButton* b : Buttons)
        if (x >= b->Left() && x < b->Left() + b->Width() && y >= b->Top() && y < b->Top() + b->Height())
          target = b->Handle();
    }
    POINT p{x, y};
    MapWindowPoints(Form->Handle(), target, &p, 1);
    LastTarget = target;
    SendMessageA(target, msg, keys, MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)));
  }

  void CheckInvariants(int step, unsigned msg) {
    for (THighlightButton* b : Buttons) {
      SCOPED_TRACE(testing::Message() << "step " << step << " message " << msg << " " << b->Name());
      // A push button shows its pressed look only while a press on it is held.
      if (b->Selected()) {
        ASSERT_TRUE(b->MouseHeld());
      }
      // Held and lit means pressed.
      if (b->MouseHeld() && b->Highlighted()) {
        ASSERT_TRUE(b->Selected());
      }
      // The capture is held only by a lit or held button.
      if (b->HoldsCapture()) {
        ASSERT_TRUE(b->Highlighted() || b->MouseHeld());
      }
      // A release that reaches a button ends its press.
      const bool release = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
      if (release && LastTarget == b->Handle()) {
        ASSERT_FALSE(b->MouseHeld());
        ASSERT_FALSE(b->Selected());
        ASSERT_FALSE(b->HoldsCapture());
      }
    }
    ASSERT_TRUE(Answerer.Seen.empty()) << "a modal box appeared: " << Answerer.Seen[0].Caption << ": "
                                       << Answerer.Seen[0].Text;
  }

  // Brings the window to the same resting state for a count of objects: pointer away from every
  // button, everything repainted once (the canvases keep the pen and brush they drew with last).
  void Settle() {
    Deliver(WM_MOUSEMOVE, 0, -40, -40);
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
  }

  TScriptedMci Mci;
  TModalBoxAnswerer Answerer;
  std::unique_ptr<TStartForm> Form;
  std::vector<THighlightButton*> Buttons;
  std::vector<std::string> Started;
  int ExitClicks = 0;
  HWND LastTarget = nullptr;

private:
  TLaunchSystemSwap FLaunch;
};

}  // namespace

TEST_F(Soak, RandomPointerInputKeepsEveryButtonConsistentAndLeaksNothing) {
  std::mt19937 random(kSeed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct TMouseButtonKind {
    unsigned Down, DoubleClick, Up;
    WPARAM Key;
  };
  const TMouseButtonKind kinds[] = {{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON},
                                    {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, MK_RBUTTON},
                                    {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONUP, MK_MBUTTON}};
  WPARAM held = 0;  // the mouse buttons physically down
  int x = 300, y = 200;
  unsigned gdiAfterWarmUp = 0, userAfterWarmUp = 0;
  bool warmedUp = false;
  const std::string kPlay = "WaveAudio PLAY NOTIFY callback=hidden window";
  auto played = [&](const std::string& device) {
    return std::any_of(Mci.Log.begin(), Mci.Log.end(),
                       [&](const std::string& line) { return line.rfind(device + " PLAY ", 0) == 0; });
  };
  int presses = 0;
  auto releaseAll = [&] {
    for (const TMouseButtonKind& kind : kinds)
      if (held & kind.Key) {
        held &= ~kind.Key;
        Deliver(kind.Up, held, x, y);
      }
  };
  for (int step = 0; step < kMessages; ++step) {
    // Mostly moves, near a button half the time; sometimes far outside the window.
    unsigned msg = WM_MOUSEMOVE;
    const int what = pick(10);
    if (what < 6) {
      if (pick(2) == 0) {
        THighlightButton* b = Buttons[pick(static_cast<int>(Buttons.size()))];
        x = b->Left() - 3 + pick(b->Width() + 6);
        y = b->Top() - 3 + pick(b->Height() + 6);
      } else {
        x = pick(700) - 50;
        y = pick(550) - 50;
      }
    } else {
      const TMouseButtonKind& kind = kinds[pick(3)];
      if (held & kind.Key) {
        msg = kind.Up;
        held &= ~kind.Key;
      } else {
        msg = pick(4) == 0 ? kind.DoubleClick : kind.Down;
        held |= kind.Key;
        ++presses;
      }
    }
    Deliver(msg, held, x, y);
    PumpMessages();
    CheckInvariants(step, msg);
    if (HasFatalFailure()) return;
    // The warm-up: the first 100 messages, and on until both players have played once (the click,
    // and the CD after a Play CD click), as a player makes its hidden window at its first play.
    if (!warmedUp && step >= 99 && played("WaveAudio") && played("CDAudio")) {
      releaseAll();
      Settle();
      gdiAfterWarmUp = GdiObjectCount();
      userAfterWarmUp = UserObjectCount();
      warmedUp = true;
    }
  }
  ASSERT_TRUE(warmedUp) << "the click or the CD never played";
  releaseAll();
  Settle();
  // The soak really pressed and clicked: programs started, and the click was played, at least
  // once for each click (whose press it was) and at most once for each press.
  EXPECT_GT(presses, 1000);
  const size_t clicks = Started.size() + static_cast<size_t>(ExitClicks);
  EXPECT_GT(clicks, 50u);
  const auto plays = static_cast<size_t>(
      std::count(Mci.Log.begin(), Mci.Log.end(), kPlay));
  EXPECT_GE(plays, clicks);
  EXPECT_LE(plays, static_cast<size_t>(presses));
  EXPECT_EQ(GdiObjectCount(), gdiAfterWarmUp);
  EXPECT_EQ(UserObjectCount(), userAfterWarmUp);  // under Wine: the windows alone (UserObjectCount)
  std::printf(
      "soak: %d messages, %d presses, %zu programs started, %d exit clicks; GDI objects %u -> %u, USER "
      "objects %u -> %u\n",
      kMessages, presses, Started.size(), ExitClicks, gdiAfterWarmUp, GdiObjectCount(), userAfterWarmUp,
      UserObjectCount());
  // Every device opened is closed with the window.
  EXPECT_GT(Mci.OpenCount(), 0u);
  Form.reset();
  EXPECT_EQ(Mci.OpenCount(), 0u);
}

TEST_F(Soak, RepaintsLeakNothing) {
  auto repaint = [&] {
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  };
  // The pressed and lit look, with the frame lines and the glyph offset, besides the plain ones.
  SendMessageA(Form->RunButton->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageA(Form->RunButton->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  for (int i = 0; i < 10; ++i) repaint();
  const unsigned gdi = GdiObjectCount(), user = UserObjectCount();
  for (int i = 0; i < 10000; ++i) repaint();
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);  // under Wine: the windows alone (UserObjectCount)
  std::printf("repaints: 10,000 of the window and its buttons; GDI objects %u -> %u, USER objects %u -> %u\n", gdi,
              GdiObjectCount(), user, UserObjectCount());
}

// The not-found dialog, shown again and again, leaks nothing: it measures its text on a window DC
// that it gives back (Windows 95 has only a few common DCs, and a kept one soon stops all painting).
TEST(SoakDialogs, NotFoundDialogsLeakNothing) {
  TScriptedMci mci;
  TLaunchSystemSwap launch;
  launch->FileExists = [](const std::string&) { return false; };
  auto form = LoadLauncherWindow();
  TModalBoxAnswerer answerer;
  auto showBoth = [&] {
    form->RunButtonClick(form->RunButton);
    form->MTROPClick(form->MTROP);
  };
  for (int i = 0; i < 3; ++i) showBoth();
  PumpMessages();
  const unsigned gdi = GdiObjectCount(), user = UserObjectCount();
  constexpr int kRounds = 50;
  for (int i = 0; i < kRounds; ++i) showBoth();
  PumpMessages();
  EXPECT_EQ(answerer.Seen.size(), 2u * (kRounds + 3));
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);  // under Wine: the windows alone (UserObjectCount)
  std::printf("not-found dialogs: %d; GDI objects %u -> %u, USER objects %u -> %u\n", 2 * kRounds, gdi,
              GdiObjectCount(), user, UserObjectCount());
}

// The step that decides the above: a window DC is given back when its scope ends. (A window's DC
// that is never given back is reclaimed when the window is destroyed, as the dialog is, on Wine and
// Windows NT; Windows 95 loses it.) A living window's DC taken again and again, and the screen's,
// take no new objects: an unreleased one makes the system give out a new one each time.
TEST(SoakDialogs, WindowDCsAreGivenBack) {
  TForm* host = NewHostForm();
  for (const HWND window : {host->Handle(), HWND{}}) {
    SCOPED_TRACE(window ? "a window's DC" : "the screen's DC");
    for (int i = 0; i < 3; ++i) const TWindowDC dc(window);
    const unsigned gdi = GdiObjectCount();
    for (int i = 0; i < 100; ++i) {
      const TWindowDC dc(window);
      ASSERT_NE(dc.Handle(), nullptr);
    }
    EXPECT_EQ(GdiObjectCount(), gdi);
  }
  delete host;
}

// The real wave-audio device: the sound player's device is closed with the window. Its id answers
// no more (each open makes a new device instance, so a reopen alone would succeed beside a leaked
// one), and the same file opens again afterwards.
TEST(SoakDevices, RealClickDeviceIsClosedWithTheWindow) {
  TSoundFolder folder(true);
  auto form = LoadLauncherWindow();
  const MCIDEVICEID device = form->SoundPlayer->DeviceID();
  ASSERT_NE(device, 0u) << "Click.dat did not open";
  SendMessageA(form->InstallButton->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_MODE;
  ASSERT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)), 0u)
      << "the device answers while the window lives";
  form.reset();
  EXPECT_NE(mciSendCommandA(device, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)), 0u)
      << "the device was left open when the window closed";
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "WaveAudio";
  open.lpstrElementName = "Click.dat";
  ASSERT_EQ(
      mciSendCommandA(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)),
      0u);
  mciSendCommandA(open.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
}
