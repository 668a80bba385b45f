// The application: the error box for errors escaping handlers, and the last-chance report text.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "Forms.h"
#include "ModalScope.h"
#include "TestSupport.h"
#include "Thighbut.h"

TEST(ErrorBox, ShowsTheMessageCancelsTheCaptureAndTheProgramGoesOn) {
  TForm* host = NewHostForm();
  auto* button = new THighlightButton(host);
  button->SetParent(host);
  button->SetBounds(0, 0, 73, 73);
  int clicks = 0;
  button->SetOnMousePress([&](TObject*) {
    ++clicks;
    throw Exception("Drive E: is not ready");
  });
  PumpMessages();
  HWND captureDuringBox = reinterpret_cast<HWND>(1);
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    captureDuringBox = GetCapture();
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  // A real press through the window's message dispatch.
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(answerer.Seen.size(), 1u);
  const TSeenBox& box = answerer.Seen[0];
  EXPECT_EQ(box.Caption, kLauncherTitle);
  EXPECT_EQ(box.Text, "Drive E: is not ready.");
  EXPECT_TRUE(box.HasStopIcon);
  EXPECT_EQ(box.Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(box.Owner, Application->Handle());
  EXPECT_EQ(captureDuringBox, nullptr);
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  // The program goes on: the next message is handled as usual.
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button->MouseHeld());
  EXPECT_EQ(clicks, 1);
  delete host;
}

namespace {

// Whether `upper` comes before `lower` in the z-order of the top-level windows.
bool Above(HWND upper, HWND lower) {
  for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    if (hwnd == upper) return true;
    if (hwnd == lower) return false;
  }
  return false;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process;
}

}  // namespace

// The box disables the program's windows while it is open; when it is answered, the system hands
// the activation to an enabled window, and the box's owner must be enabled by then, or the front
// goes to another program's window (and on Windows stays there: a program that has lost the front
// may take it back only in a few cases). The box enables its owner again as it ends only when the
// owner was enabled as it began. (Wine's box enables its owner as it ends in any case, and Wine
// gives the front back more freely: there the program keeps the front either way.)
TEST(ErrorBox, WhenAnsweredTheProgramKeepsTheFrontOverAnotherProgram) {
  TOtherProgramWindow other;
  ASSERT_NE(other.Handle(), nullptr);
  TForm* host = NewHostForm(100, 100);
  auto* button = NewChildButton<THighlightButton>(host);
  button->SetOnMousePress([](TObject*) { throw Exception("Drive E: is not ready"); });
  SetForegroundWindow(host->Handle());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == host->Handle(); }, "the test's window in front"));
  TModalBoxAnswerer answerer;
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpMessages();
  ASSERT_EQ(answerer.Seen.size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  EXPECT_EQ(GetActiveWindow(), host->Handle());
  // The other program's window may still be handling the activation changes (another process, so
  // asynchronously): the front is checked once that has settled.
  PumpUntil(
      [&] {
        return ProcessOf(GetForegroundWindow()) == GetCurrentProcessId() && Above(host->Handle(), other.Handle());
      },
      "the launcher's window in front of the other program's", std::chrono::seconds(2));
  EXPECT_EQ(ProcessOf(GetForegroundWindow()), GetCurrentProcessId()) << "the front went to another program's window";
  EXPECT_TRUE(Above(host->Handle(), other.Handle()));
  delete host;
}

// The modal scope disables every enabled window of the thread but the box's owner, which the box
// disables and enables itself, and enables them all again when it ends.
TEST(ModalScope, LeavesTheBoxOwnerToTheBoxAndEnablesTheRestAfterwards) {
  TForm* host = NewHostForm();
  TForm* owner = NewHostForm(320, 0);
  host->Show();
  owner->Show();
  {
    TModalScope scope(owner->Handle());
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(IsWindowEnabled(host->Handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  {
    TModalScope scope;
    EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(IsWindowEnabled(host->Handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  delete owner;
  delete host;
}

// A report that fails in turn (the hook raising, memory running out for the report's text) leaves
// nothing to cross the system's frames: the message is done and the program goes on.
struct TFailedReportCase {
  const char* Name;
  void (*Raise)();
};

class FailedReport : public testing::TestWithParam<TFailedReportCase> {
protected:
  // The application's own hook comes back whatever the test did.
  ~FailedReport() override {
    SetErrorHook([](const std::exception& error) { Application->HandleException(error); });
  }
};

TEST_P(FailedReport, TheMessageIsDoneAndTheProgramGoesOn) {
  TForm* host = NewHostForm();
  auto* button = NewChildButton<THighlightButton>(host);
  int presses = 0, reports = 0;
  button->SetOnMousePress([&](TObject*) {
    ++presses;
    throw Exception("Drive E: is not ready");
  });
  SetErrorHook([&](const std::exception&) {
    ++reports;
    GetParam().Raise();
  });
  for (int round = 1; round <= 2; ++round) {
    SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(presses, round);
    EXPECT_EQ(reports, round);
    EXPECT_FALSE(button->MouseHeld());
  }
  delete host;
}

INSTANTIATE_TEST_SUITE_P(
    HookRaises, FailedReport,
    testing::Values(TFailedReportCase{"an_error", [] { throw Exception("The error box cannot be shown"); }},
                    TFailedReportCase{"out_of_memory", [] { throw std::bad_alloc(); }},
                    TFailedReportCase{"something_else", [] { throw 42; }}),
    CaseName());

namespace {
// Makes an error here, so that its code address lies in this function.
__attribute__((noinline)) Exception MakeErrorHere() { return Exception("The layout cannot be read"); }
}  // namespace

TEST(LastChanceReport, NamesTheClassTheProgramTheAddressAndTheMessage) {
  const std::string text = LastChanceText(EReadError("Layout line 3: unknown class TButton of Wrong"));
  EXPECT_EQ(text.rfind("Exception EReadError in module unit_tests.exe at ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nLayout line 3: unknown class TButton of Wrong."), std::string::npos) << text;
  // The address is where the error was made, in upper-case hexadecimal as wide as a pointer.
  const Exception error = MakeErrorHere();
  const auto address = reinterpret_cast<std::uintptr_t>(error.ExceptAddr());
  const auto function = reinterpret_cast<std::uintptr_t>(&MakeErrorHere);
  EXPECT_TRUE(address > function && address < function + 256) << std::hex << address << " is not in " << function;
  char hex[2 * sizeof(void*) + 1];
  std::snprintf(hex, sizeof hex, "%0*llX", static_cast<int>(2 * sizeof(void*)), static_cast<unsigned long long>(address));
  const std::string report = LastChanceText(error);
  EXPECT_NE(report.find(std::string(" at ") + hex + ".\n\n"), std::string::npos) << report << " lacks " << hex;
}

// The end of a Windows session ends the launcher at once, inside WM_ENDSESSION: the launcher
// window's close sequence does not run and the message loop does not get to end. A WM_ENDSESSION
// that says the session goes on ends nothing: the close request after it runs the close sequence.
TEST(EndOfSession, EndsTheProgramAtOnceOnlyWhenTheSessionEnds) {
  EXPECT_EQ(EndOfSessionExitCode(true), esEndedAtOnce);
  EXPECT_EQ(EndOfSessionExitCode(false), esCloseSequenceRan);
}

// The task-bar entry is the application window: it shows the program's icon, MAINICON, a 32 by
// 32 picture, and not the system's default one.
TEST(ApplicationWindow, ShowsTheProgramIcon) {
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(Application->Handle(), GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, LoadIconA(GetModuleHandleA(nullptr), "MAINICON"));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP picture{};
  EXPECT_TRUE(GetObjectA(info.hbmColor, sizeof picture, &picture));
  EXPECT_EQ(picture.bmWidth, 32);
  EXPECT_EQ(picture.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}
