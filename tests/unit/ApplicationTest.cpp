// The application: the error box for errors escaping handlers, and the last-chance report text.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ChildPrograms.h"
#include "Forms.h"
#include "LauncherFixture.h"
#include "ModalBoxes.h"
#include "ModalScope.h"
#include "TestSupport.h"
#include "Thighbut.h"

namespace {

// An error escaping a handler, and the text its box shows: the error's own text, ended with a
// full stop, whatever kind of error it is; only what carries no text at all is "Unknown error.".
struct TEscapedErrorCase {
  const char* Name;
  void (*Raise)();
  const char* Text;
};

class ErrorBox : public testing::TestWithParam<TEscapedErrorCase> {};

}  // namespace

TEST_P(ErrorBox, ShowsTheMessageCancelsTheCaptureAndTheProgramGoesOn) {
  TForm* host = NewHostForm();
  auto* button = NewChildButton<THighlightButton>(host);
  int clicks = 0;
  button->SetOnMousePress([&](TObject*) {
    ++clicks;
    GetParam().Raise();
  });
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
  EXPECT_EQ(box.Text, GetParam().Text);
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

INSTANTIATE_TEST_SUITE_P(
    Escaped, ErrorBox,
    testing::Values(
        TEscapedErrorCase{"library_error", [] { throw Exception("Drive E: is not ready"); }, "Drive E: is not ready."},
        TEscapedErrorCase{"read_error", [] { throw EReadError("Layout line 3: unknown class TButton."); },
                          "Layout line 3: unknown class TButton."},
        TEscapedErrorCase{"standard_library_error", [] { throw std::runtime_error("Drive E: is not ready"); },
                          "Drive E: is not ready."},
        TEscapedErrorCase{"out_of_memory", [] { throw std::bad_alloc(); }, "std::bad_alloc."},
        TEscapedErrorCase{"no_text_at_all", [] { throw 42; }, "Unknown error."}),
    CaseName());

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

namespace {

// While it lives, records each WM_ENABLE that a window of this thread receives, in order, as
// "<window> off" or "<window> on", the windows named by the caller.
class TEnableRecorder {
public:
  explicit TEnableRecorder(std::vector<std::pair<HWND, std::string>> names) : FNames(std::move(names)) {
    gRecorder = this;
    FHook = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
  }
  ~TEnableRecorder() {
    UnhookWindowsHookEx(FHook);
    gRecorder = nullptr;
  }
  TEnableRecorder(const TEnableRecorder&) = delete;
  TEnableRecorder& operator=(const TEnableRecorder&) = delete;
  std::vector<std::string> Seen;

private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && gRecorder && message->message == WM_ENABLE)
      for (const auto& [hwnd, name] : gRecorder->FNames)
        if (hwnd == message->hwnd) gRecorder->Seen.push_back(name + (message->wParam ? " on" : " off"));
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline TEnableRecorder* gRecorder = nullptr;
  std::vector<std::pair<HWND, std::string>> FNames;
  HHOOK FHook;
};

}  // namespace

// The error box's owner, the application window, is disabled and enabled by the box alone: its
// pair of WM_ENABLE comes inside the program's own, which keeps every other window of the program
// disabled around the box. Were the program to disable the owner too, the box would find it
// disabled and leave it so as it ends (on Windows; Wine's box enables it in any case), and the
// front would go to another program. The application window shows, as it does in the running
// program, and other windows of the program lie above and below it, so that the program's walk
// over its windows meets the application window between two others whichever way it goes. (The
// forms are owned by the application window and always lie above it: the window below is a plain
// one of the thread, owned by none.)
TEST(ErrorBox, OnlyTheBoxDisablesAndEnablesItsOwner) {
  HWND application = Application->Handle();
  ShowWindow(application, SW_SHOWNOACTIVATE);
  TForm* above = NewHostForm(0, 0, 90, 90);
  HWND below = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 0, 90, 90, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(below, nullptr);
  SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto* button = NewChildButton<THighlightButton>(above);
  button->SetOnMousePress([](TObject*) { throw Exception("Drive E: is not ready"); });
  TModalBoxAnswerer answerer;
  std::vector<std::string> seen;
  {
    TEnableRecorder recorder({{application, "application"}, {above->Handle(), "above"}, {below, "below"}});
    SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    seen = recorder.Seen;
  }
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ShowWindow(application, SW_HIDE);
  ASSERT_EQ(answerer.Seen.size(), 1u);
  // The program's windows first go off, then the box's owner off and on, then the others on.
  ASSERT_EQ(seen.size(), 6u) << testing::PrintToString(seen);
  using TNames = std::set<std::string>;
  EXPECT_EQ(TNames(seen.begin(), seen.begin() + 2), (TNames{"above off", "below off"})) << testing::PrintToString(seen);
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.begin() + 4),
            (std::vector<std::string>{"application off", "application on"}))
      << testing::PrintToString(seen);
  EXPECT_EQ(TNames(seen.begin() + 4, seen.end()), (TNames{"above on", "below on"})) << testing::PrintToString(seen);
  EXPECT_TRUE(IsWindowEnabled(application));
  EXPECT_TRUE(IsWindowEnabled(above->Handle()));
  EXPECT_TRUE(IsWindowEnabled(below));
  DestroyWindow(below);
  delete above;
}

// A Windows session may end while the launcher runs: every window of the program lets it end,
// whatever the reason the system gives (shutdown, log-off, an installer that needs the program
// closed).
TEST(EndOfSession, EveryWindowOfTheProgramLetsTheSessionEnd) {
  auto form = LoadLauncherWindow();
  for (const HWND window : {Application->Handle(), form->Handle()})
    for (const LPARAM reason : {LPARAM{0}, static_cast<LPARAM>(ENDSESSION_LOGOFF), LPARAM{ENDSESSION_CLOSEAPP}}) {
      SCOPED_TRACE(testing::Message() << (window == form->Handle() ? "launcher window" : "application window")
                                      << ", reason " << reason);
      EXPECT_NE(SendMessageA(window, WM_QUERYENDSESSION, 0, reason), 0);
    }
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

namespace {
// What a window of the thread was sent: WM_CANCELMODE to the window under watch, and whether its
// top-level window was still enabled then.
HWND gCancelWatched = nullptr;
std::vector<bool> gCancelsWhileEnabled;
LRESULT CALLBACK WatchCancelMode(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->hwnd == gCancelWatched && sent->message == WM_CANCELMODE)
    gCancelsWhileEnabled.push_back(IsWindowEnabled(GetAncestor(sent->hwnd, GA_ROOT)) != FALSE);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

// A control that holds the pointer capture when a box opens is told to give it up
// (WM_CANCELMODE, whose default handling releases the capture) before any window is disabled.
// Windows sends WM_CANCELMODE only to a window that is itself disabled (EnableWindow), and a
// child keeps the capture when its top-level window is disabled: without this step a pressed
// button would hold the pointer and the box's OK could not be clicked.
TEST(ModalScope, CancelsTheCaptureOfTheControlHoldingItBeforeDisablingAnything) {
  TForm* host = NewHostForm();
  auto* button = NewChildButton<THighlightButton>(host);
  SetCapture(button->Handle());
  ASSERT_EQ(GetCapture(), button->Handle());
  gCancelWatched = button->Handle();
  gCancelsWhileEnabled.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchCancelMode, nullptr, GetCurrentThreadId());
  {
    TModalScope scope;
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(host->Handle()));
  }
  UnhookWindowsHookEx(hook);
  gCancelWatched = nullptr;
  EXPECT_EQ(gCancelsWhileEnabled, std::vector<bool>{true}) << "one WM_CANCELMODE, while the window was enabled";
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
