// The launch actions of the launcher window (Install, Run, mTropolis demo), driven through their
// click handlers on the window read from the real stored layout. The drive probe and the program
// start go through replaceable system calls: the tests script which files exist and how a start
// fails, and record every call in order, together with the error dialog.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildPrograms.h"
#include "Dialogs.h"
#include "LauncherFixture.h"
#include "MediaTestSupport.h"
#include "ModalBoxes.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

const char kViewerMessage[] =
    "The Zelko 97 Application could not be found on your system. Make certain that you have installed it into the "
    "\"C:\\Zelko97\" directory or the same directory on another drive. If installed into a different directory, you "
    "may run it from your Program Manager or your Start menu.";
const char kMTropMessage[] = "The mTropolis sample could not be run. Run \"mtrop95\\mtplay95.exe\" from your CD-rom.";

enum THandler { hInstall, hRun, hMTrop };

std::string Probe(const std::string& path) { return "probe " + path; }
std::string Start(const std::string& commandLine) { return "start [" + commandLine + "] show 1"; }
std::string Elevate(const std::string& program, const std::string& parameters) {
  return "elevate [" + program + "] [" + parameters + "] show 1";
}
std::string Dialog(const std::string& text) { return "dialog Error: " + text; }

std::vector<std::string> ProbesUpTo(const std::string& suffix, char last) {
  std::vector<std::string> probes;
  for (char drive = 'C'; drive <= last; ++drive) probes.push_back(Probe(drive + suffix));
  return probes;
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

const std::string kViewer = ":\\Zelko97\\viwin.exe";
const std::string kMTrop = ":\\mtrop95\\mtplay95.exe";
std::string Viewer(char drive) { return drive + kViewer; }
std::string MTrop(char drive) { return drive + kMTrop; }

// The process's error mode. SetErrorMode answers the previous mode: setting it and putting it
// back reads it on every system.
DWORD ErrorMode() {
  const UINT mode = SetErrorMode(0);
  SetErrorMode(mode);
  return mode;
}

// Puts the error mode that the test found back when the test ends (after its TearDown).
class TErrorModeKept {
public:
  TErrorModeKept() : FOriginal(ErrorMode()) {}
  ~TErrorModeKept() { SetErrorMode(FOriginal); }
  TErrorModeKept(const TErrorModeKept&) = delete;
  TErrorModeKept& operator=(const TErrorModeKept&) = delete;

private:
  DWORD FOriginal;
};

// The launcher window with recording system calls. Each call is logged with the error mode in
// force at that moment.
class LaunchActionsBase {
protected:
  void SetUpActions() {
    FLaunch->FileExists = [this](const std::string& path) {
      Record(Probe(path));
      return Present.count(path) > 0;
    };
    FLaunch->Start = [this](const std::string& commandLine, int show) {
      Record("start [" + commandLine + "] show " + std::to_string(show));
      return StartError;
    };
    FLaunch->StartElevated = [this](const std::string& program, const std::string& parameters, int show) {
      Record("elevate [" + program + "] [" + parameters + "] show " + std::to_string(show));
    };
    Answerer.Answer = [this](HWND box) {
      Record("dialog " + Answerer.Seen.back().Caption + ": " + Answerer.Seen.back().Text);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
    Form = LoadLauncherWindow();
  }
  void TearDownActions() { Form.reset(); }
  // Runs the button's click handler directly, as its OnClick would.
  void RunHandler(THandler handler) {
    switch (handler) {
      case hInstall: Form->InstallButtonClick(Form->InstallButton); break;
      case hRun: Form->RunButtonClick(Form->RunButton); break;
      case hMTrop: Form->MTROPClick(Form->MTROP); break;
    }
  }
  void Record(const std::string& event) {
    Log.push_back(event);
    Modes.push_back(ErrorMode());
  }

  std::unique_ptr<TStartForm> Form;
  std::set<std::string> Present;
  unsigned long StartError = 0;
  std::vector<std::string> Log;
  std::vector<DWORD> Modes;
  TModalBoxAnswerer Answerer;

private:
  TLaunchSystemSwap FLaunch;
};

// --- what each action probes, starts and shows -------------------------------------------------

struct TLaunchCase {
  const char* Name;
  THandler Handler;
  std::set<std::string> Present;  // the files that exist
  unsigned long StartError;       // what a start reports: 0, or the system's error code
  std::vector<std::string> Expected;
};

// Each row starts from a mode without SEM_FAILCRITICALERRORS (the test runner turns it on for the
// whole run), so that the probe's own change of the mode is what the checks see.
class LaunchAction : public LaunchActionsBase, public testing::TestWithParam<TLaunchCase> {
protected:
  void SetUp() override {
    SetErrorMode(ErrorMode() & ~SEM_FAILCRITICALERRORS);
    SetUpActions();
  }
  void TearDown() override { TearDownActions(); }

private:
  TErrorModeKept FMode;
};

}  // namespace

TEST_P(LaunchAction, ProbesStartsAndReportsInOrder) {
  const TLaunchCase& row = GetParam();
  Present = row.Present;
  StartError = row.StartError;
  const DWORD modeBefore = ErrorMode();
  ASSERT_EQ(modeBefore & SEM_FAILCRITICALERRORS, 0u);
  RunHandler(row.Handler);
  EXPECT_EQ(Log, row.Expected);
  // Critical-error boxes are off during the probe, and only then.
  for (size_t i = 0; i < Log.size(); ++i) {
    SCOPED_TRACE(Log[i]);
    if (Log[i].rfind("probe ", 0) == 0) EXPECT_EQ(Modes[i], modeBefore | SEM_FAILCRITICALERRORS);
    else EXPECT_EQ(Modes[i], modeBefore);
  }
  EXPECT_EQ(ErrorMode(), modeBefore);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

INSTANTIATE_TEST_SUITE_P(
    Finding, LaunchAction,
    testing::Values(TLaunchCase{"install_starts_setup_by_its_bare_name_without_a_probe",
                                hInstall,
                                {"C:\\Setup.exe"},
                                0,
                                {Start("Setup.exe")}},
                    TLaunchCase{"viewer_on_c_and_e_starts_the_c_copy",
                                hRun,
                                {Viewer('C'), Viewer('E')},
                                0,
                                {Probe("C:\\Zelko97\\viwin.exe"), Start("C:\\Zelko97\\viwin.exe zelko97.app")}},
                    TLaunchCase{"viewer_on_d_only",
                                hRun,
                                {Viewer('D')},
                                0,
                                Then(ProbesUpTo(kViewer, 'D'), {Start("D:\\Zelko97\\viwin.exe zelko97.app")})},
                    TLaunchCase{"viewer_on_g_the_last_drive_probed",
                                hRun,
                                {Viewer('G'), Viewer('H')},
                                0,
                                Then(ProbesUpTo(kViewer, 'G'), {Start("G:\\Zelko97\\viwin.exe zelko97.app")})},
                    TLaunchCase{"viewer_only_on_a_b_and_h_shows_the_viewer_message",
                                hRun,
                                {Viewer('A'), Viewer('B'), Viewer('H')},
                                0,
                                Then(ProbesUpTo(kViewer, 'G'), {Dialog(kViewerMessage)})},
                    TLaunchCase{"viewer_nowhere_but_the_mtropolis_sample_present",
                                hRun,
                                {MTrop('C')},
                                0,
                                Then(ProbesUpTo(kViewer, 'G'), {Dialog(kViewerMessage)})},
                    TLaunchCase{"mtropolis_on_c_starts_without_an_argument",
                                hMTrop,
                                {MTrop('C')},
                                0,
                                {Probe("C:\\mtrop95\\mtplay95.exe"), Start("C:\\mtrop95\\mtplay95.exe")}},
                    TLaunchCase{"mtropolis_on_f_and_g_starts_the_f_copy",
                                hMTrop,
                                {MTrop('F'), MTrop('G')},
                                0,
                                Then(ProbesUpTo(kMTrop, 'F'), {Start("F:\\mtrop95\\mtplay95.exe")})},
                    TLaunchCase{"mtropolis_nowhere_but_the_viewer_present_shows_the_mtropolis_message",
                                hMTrop,
                                {Viewer('C')},
                                0,
                                Then(ProbesUpTo(kMTrop, 'G'), {Dialog(kMTropMessage)})}),
    CaseName());

// A program that needs elevation goes to the shell's elevation prompt; every other failure to
// start is silent: no second attempt, no dialog.
INSTANTIATE_TEST_SUITE_P(
    Starting, LaunchAction,
    testing::Values(TLaunchCase{"viewer_needing_elevation_goes_to_the_shell",
                                hRun,
                                {Viewer('D')},
                                740,
                                Then(ProbesUpTo(kViewer, 'D'), {Start("D:\\Zelko97\\viwin.exe zelko97.app"),
                                                                Elevate("D:\\Zelko97\\viwin.exe", "zelko97.app")})},
                    TLaunchCase{"installer_needing_elevation_goes_to_the_shell",
                                hInstall,
                                {},
                                740,
                                {Start("Setup.exe"), Elevate("Setup.exe", "")}},
                    TLaunchCase{"mtropolis_needing_elevation_goes_to_the_shell",
                                hMTrop,
                                {MTrop('E')},
                                740,
                                Then(ProbesUpTo(kMTrop, 'E'),
                                     {Start("E:\\mtrop95\\mtplay95.exe"), Elevate("E:\\mtrop95\\mtplay95.exe", "")})},
                    TLaunchCase{
                        "missing_installer_is_silent", hInstall, {}, ERROR_FILE_NOT_FOUND, {Start("Setup.exe")}},
                    TLaunchCase{"viewer_access_denied_is_silent",
                                hRun,
                                {Viewer('C')},
                                ERROR_ACCESS_DENIED,
                                {Probe(Viewer('C')), Start("C:\\Zelko97\\viwin.exe zelko97.app")}},
                    TLaunchCase{"viewer_not_a_program_is_silent",
                                hRun,
                                {Viewer('C')},
                                ERROR_BAD_EXE_FORMAT,
                                {Probe(Viewer('C')), Start("C:\\Zelko97\\viwin.exe zelko97.app")}},
                    TLaunchCase{"mtropolis_cancelled_elevation_code_is_silent",
                                hMTrop,
                                {MTrop('C')},
                                ERROR_CANCELLED,
                                {Probe(MTrop('C')), Start("C:\\mtrop95\\mtplay95.exe")}}),
    CaseName());

// --- the error mode around the probe -------------------------------------------------------------

namespace {

struct TModeCase {
  const char* Name;
  DWORD Previous;
};

class ProbeErrorMode : public LaunchActionsBase, public testing::TestWithParam<TModeCase> {
protected:
  void SetUp() override { SetUpActions(); }
  void TearDown() override { TearDownActions(); }

private:
  TErrorModeKept FMode;
};

}  // namespace

TEST_P(ProbeErrorMode, AddsFailCriticalErrorsForTheProbeOnlyAndRestoresTheModeExactly) {
  const DWORD previous = GetParam().Previous;
  SetErrorMode(previous);
  ASSERT_EQ(ErrorMode(), previous);
  // Nothing found: five probes, then the dialog, which must see the caller's mode again.
  RunHandler(hMTrop);
  ASSERT_EQ(Log.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Modes[i], previous | SEM_FAILCRITICALERRORS) << Log[i];
  EXPECT_EQ(Log[5], Dialog(kMTropMessage));
  EXPECT_EQ(Modes[5], previous);
  EXPECT_EQ(ErrorMode(), previous);
  // Found on the first drive: the start runs under the caller's mode too.
  Log.clear();
  Modes.clear();
  Present = {Viewer('C')};
  RunHandler(hRun);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Modes[0], previous | SEM_FAILCRITICALERRORS);
  EXPECT_EQ(Modes[1], previous);
  EXPECT_EQ(ErrorMode(), previous);
}

// A probe that raises (a fault of the file-existence test itself) leaves with the caller's mode
// back in force; the error goes on to the caller.
TEST_P(ProbeErrorMode, RestoresTheModeWhenTheProbeRaises) {
  const DWORD previous = GetParam().Previous;
  SetErrorMode(previous);
  LaunchSystem().FileExists = [this](const std::string& path) -> bool {
    Record(Probe(path));
    throw Exception("Drive " + path.substr(0, 2) + " failed");
  };
  EXPECT_THROW(RunHandler(hRun), Exception);
  ASSERT_EQ(Modes.size(), 1u);
  EXPECT_EQ(Modes[0], previous | SEM_FAILCRITICALERRORS);
  EXPECT_EQ(ErrorMode(), previous);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeErrorMode,
    testing::Values(TModeCase{"no_flags", 0}, TModeCase{"open_file_boxes_off", SEM_NOOPENFILEERRORBOX},
                    TModeCase{"critical_errors_already_off", SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX}),
    CaseName());

// --- repeated clicks ----------------------------------------------------------------------------

namespace {
class LaunchActionsWalk : public LaunchActionsBase, public testing::Test {
protected:
  void SetUp() override { SetUpActions(); }
  void TearDown() override { TearDownActions(); }
};
}  // namespace

TEST_F(LaunchActionsWalk, EveryClickProbesAndStartsAfreshAndNothingIsRemembered) {
  Present = {Viewer('D')};
  RunHandler(hRun);
  EXPECT_EQ(Log, Then(ProbesUpTo(kViewer, 'D'), {Start("D:\\Zelko97\\viwin.exe zelko97.app")}));
  // A second click starts a second copy: nothing prevents it.
  Log.clear();
  RunHandler(hRun);
  EXPECT_EQ(Log, Then(ProbesUpTo(kViewer, 'D'), {Start("D:\\Zelko97\\viwin.exe zelko97.app")}));
  // The viewer moved to F: the earlier hit is not reused.
  Present = {Viewer('F')};
  Log.clear();
  RunHandler(hRun);
  EXPECT_EQ(Log, Then(ProbesUpTo(kViewer, 'F'), {Start("F:\\Zelko97\\viwin.exe zelko97.app")}));
  // And gone altogether: the message, then a later install still starts.
  Present.clear();
  Log.clear();
  RunHandler(hRun);
  RunHandler(hInstall);
  EXPECT_EQ(Log, Then(ProbesUpTo(kViewer, 'G'), {Dialog(kViewerMessage), Start("Setup.exe")}));
  // An elevation answer for one start leaves the next start plain.
  StartError = 740;
  Log.clear();
  RunHandler(hInstall);
  StartError = 0;
  RunHandler(hInstall);
  EXPECT_EQ(Log, (std::vector<std::string>{Start("Setup.exe"), Elevate("Setup.exe", ""), Start("Setup.exe")}));
}

TEST_F(LaunchActionsWalk, CommandLinesOfAnyLengthReachTheStarterWhole) {
  std::string program = "C:\\", arguments = " ";
  program.append(600, 'p').append("\\viewer.exe");
  arguments.append(900, 'a').append(".app");
  StartProgram(program, arguments);
  StartError = 740;
  StartProgram(program, arguments);
  EXPECT_EQ(Log, (std::vector<std::string>{Start(program + arguments), Start(program + arguments),
                                           Elevate(program, arguments.substr(1))}));
}

// --- the system's own calls -------------------------------------------------------------------------

namespace {

// A scratch folder in the system's temporary folder, removed with what it holds.
class TScratch {
public:
  TScratch() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    FPath = std::string(base) + "launch-actions-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(FPath.c_str(), nullptr);
  }
  ~TScratch() {
    for (auto it = FMade.rbegin(); it != FMade.rend(); ++it)
      if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
    RemoveDirectoryA(FPath.c_str());
  }
  std::string File(const std::string& name, WORD year = 0) {
    const std::string path = FPath + "\\" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    if (year) {
      SYSTEMTIME st{};
      st.wYear = year;
      st.wMonth = 6;
      st.wDay = 15;
      st.wHour = 12;
      FILETIME ft;
      SystemTimeToFileTime(&st, &ft);
      EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft)) << path;
    }
    CloseHandle(h);
    FMade.push_back(path);
    return path;
  }
  std::string Folder(const std::string& name) {
    const std::string path = FPath + "\\" + name;
    EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    FMade.push_back(path);
    return path;
  }
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
  std::vector<std::string> FMade;
};

struct TExistsCase {
  const char* Name;
  std::string (*Make)(TScratch& scratch);  // makes what the row needs, returns the path to test
  bool Expected;
};

class FileExistenceTest : public testing::TestWithParam<TExistsCase> {};

}  // namespace

TEST_P(FileExistenceTest, CountsOnlyAFileWithADosDate) {
  TScratch scratch;
  const std::string path = GetParam().Make(scratch);
  EXPECT_EQ(PlatformLaunchSystem().FileExists(path), GetParam().Expected) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileExistenceTest,
    testing::Values(TExistsCase{"plain_file", [](TScratch& s) { return s.File("viwin.exe"); }, true},
                    TExistsCase{"letter_case_differs",
                                [](TScratch& s) {
                                  s.File("viwin.exe");
                                  return s.Path() + "\\VIWIN.EXE";
                                },
                                true},
                    TExistsCase{"directory_of_that_name", [](TScratch& s) { return s.Folder("viwin.exe"); }, false},
                    TExistsCase{"missing_file", [](TScratch& s) { return s.Path() + "\\viwin.exe"; }, false},
                    TExistsCase{"missing_folder", [](TScratch& s) { return s.Path() + "\\Zelko97\\viwin.exe"; }, false},
                    TExistsCase{"wildcard_matching_a_file",
                                [](TScratch& s) {
                                  s.File("viwin.exe");
                                  return s.Path() + "\\viw*.exe";
                                },
                                false},
                    TExistsCase{"file_dated_before_1980", [](TScratch& s) { return s.File("viwin.exe", 1950); }, false},
                    TExistsCase{"file_dated_1999", [](TScratch& s) { return s.File("viwin.exe", 1999); }, true},
                    TExistsCase{"drive_that_does_not_exist",
                                [](TScratch&) { return std::string("Q:\\Zelko97\\viwin.exe"); }, false},
                    TExistsCase{"empty_path", [](TScratch&) { return std::string(); }, false}),
    CaseName());

TEST(PlatformStart, ReportsTheSystemErrorOfAFailedStart) {
  const unsigned long error = PlatformLaunchSystem().Start("Q:\\nowhere\\missing.exe zelko97.app", SW_SHOWNORMAL);
  EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
}

// The program that the platform starts has its window shown normally, as the launcher asks, and
// runs in the launcher's current directory (normally the disc's root).
TEST(PlatformStart, ShowsTheProgramNormallyInTheLaunchersFolder) {
  TScratch scratch;
  const std::string record = scratch.Path() + "\\start.txt";
  const std::string commandLine = ThisProgramWith(std::string(kRecordStartOption) + " \"" + record + "\"");
  ASSERT_EQ(PlatformLaunchSystem().Start(commandLine, SW_SHOWNORMAL), 0ul);
  std::string line;
  ASSERT_TRUE(PumpUntil(
      [&] {
        std::ifstream in(record);
        return static_cast<bool>(std::getline(in, line));
      },
      "the started program's record", std::chrono::seconds(30)));
  DeleteFileA(record.c_str());
  std::istringstream fields(line);
  DWORD flags = 0;
  int show = -1;
  std::string directory;
  fields >> flags >> show;
  std::getline(fields >> std::ws, directory);
  EXPECT_TRUE(flags & STARTF_USESHOWWINDOW) << line;
  EXPECT_EQ(show, SW_SHOWNORMAL) << line;
  char current[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(directory, current);
}

// --- CD audio stops first -----------------------------------------------------------------------

namespace {

// The launcher window over a scripted CD-audio device whose stop is logged with the system calls.
class CdStopsFirst : public LaunchActionsBase, public testing::TestWithParam<TLaunchCase> {
protected:
  void SetUp() override {
    Mci.Devices["CDAudio"].Before = [this](unsigned message) {
      if (message == MCI_STOP) Record("cd stop");
    };
    SetUpActions();  // the form's players take the scripted device
    Mci.Take();
  }
  void TearDown() override { TearDownActions(); }
  TScriptedMci Mci;
};

}  // namespace

TEST_P(CdStopsFirst, BeforeTheProbeTheStartAndTheDialog) {
  const TLaunchCase& row = GetParam();
  Present = row.Present;
  RunHandler(row.Handler);
  EXPECT_EQ(Log, Then({"cd stop"}, row.Expected));
  // The stop waits until the device has stopped, and asks for no report.
  const std::vector<std::string> commands = Mci.Take();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "CDAudio STOP WAIT");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, CdStopsFirst,
    testing::Values(
        TLaunchCase{"install", hInstall, {}, 0, {Start("Setup.exe")}},
        TLaunchCase{
            "run_found", hRun, {Viewer('C')}, 0, {Probe(Viewer('C')), Start("C:\\Zelko97\\viwin.exe zelko97.app")}},
        TLaunchCase{"run_not_found", hRun, {}, 0, Then(ProbesUpTo(kViewer, 'G'), {Dialog(kViewerMessage)})},
        TLaunchCase{"mtropolis_found",
                    hMTrop,
                    {MTrop('E')},
                    0,
                    Then(ProbesUpTo(kMTrop, 'E'), {Start("E:\\mtrop95\\mtplay95.exe")})},
        TLaunchCase{"mtropolis_not_found", hMTrop, {}, 0, Then(ProbesUpTo(kMTrop, 'G'), {Dialog(kMTropMessage)})}),
    CaseName());

// --- pointer input that arrives while a program starts ------------------------------------------

namespace {

// One row: Run is clicked with real pointer input, and while its program starts (inside the
// start call) more pointer input arrives, as it does while a slow start from a CD holds the
// launcher. "stale" is the move that the release of Run's capture may leave at the release point
// (Wine queues one at once; it is posted here so that every row has it where it belongs); "to X"
// moves the pointer onto button X or away from the window; "press" and "release" are the left
// button. Afterwards: the one button lit, and the programs started, in order. Input sent while the
// launcher is busy goes to the thread of the window under the pointer then, so every step stays on
// the launcher's window. After a click the button is unlit until a move reaches it, and that move
// after the capture's release is the system's to make (Wine makes it only at times): rows that end
// with a click leave the lit button unchecked (nullptr). The queued moves are merged after every
// start, whatever its outcome: a start that fails, and one that needs the elevation prompt, leave
// the same stale move behind.
struct TQueuedInputCase {
  const char* Name;
  const char* WhileRunStarts;
  const char* Lit;  // "" for none, nullptr: not checked
  std::vector<std::string> Starts;
  unsigned long StartError = 0;  // what every start answers
};

const std::string kRunStart = "start [C:\\Zelko97\\viwin.exe zelko97.app] show 1";
const std::string kDemoStart = "start [C:\\mtrop95\\mtplay95.exe] show 1";

class QueuedInput : public LaunchActionsBase, public testing::TestWithParam<TQueuedInputCase> {
protected:
  void SetUp() override {
    SetUpActions();
    Present = {Viewer('C'), MTrop('C')};
    Form->Show();
    PumpMessages();
  }
  // A SetUp that failed may have made no window: only what it made is undone.
  void TearDown() override {
    if (Form) {
      MovePointerTo(ClearPointOnScreen(Form->Handle()));
      PumpUntil([] { return GetCapture() == nullptr; }, "no capture once the pointer left the buttons",
                std::chrono::seconds(5));
    }
    TearDownActions();
  }
  TScriptedMci Mci;  // the click sounds
  static POINT Away() { return {Screen.Width() - 1, Screen.Height() - 1}; }
  THighlightButton* Button(const std::string& name) {
    for (THighlightButton* button : Buttons())
      if (button->Name() == name) return button;
    return nullptr;
  }
  std::vector<THighlightButton*> Buttons() { return LauncherButtons(*Form); }
  std::string LitButtons() {
    std::string lit;
    for (THighlightButton* button : Buttons())
      if (button->Highlighted()) lit += (lit.empty() ? "" : ",") + button->Name();
    return lit;
  }
  // Sends the row's input; each step goes into the queue at once, nothing is dispatched.
  void Send(const std::string& steps) {
    std::istringstream words(steps);
    std::string word;
    while (words >> word) {
      if (!word.empty() && word.back() == ',') word.pop_back();
      if (word == "stale") {
        HWND run = Form->RunButton->Handle();
        RECT r;
        GetClientRect(run, &r);
        PostMessageA(run, WM_MOUSEMOVE, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
      } else if (word == "press") {
        PressMouseButton();
      } else if (word == "release") {
        ReleaseMouseButton();
      } else if (word == "to") {
        words >> word;
        if (!word.empty() && word.back() == ',') word.pop_back();
        THighlightButton* target = Button(word);
        ASSERT_TRUE(target || word == "away") << "no button " << word;
        MovePointerTo(target ? CentreOnScreen(target->Handle()) : Away());
      } else {
        FAIL() << "unknown step " << word;
      }
    }
  }
};

}  // namespace

TEST_P(QueuedInput, EachClickCountsAndTheButtonUnderThePointerIsLit) {
  const TQueuedInputCase& row = GetParam();
  std::vector<std::string> starts;
  bool sent = false;
  LaunchSystem().Start = [&](const std::string& commandLine, int show) {
    starts.push_back("start [" + commandLine + "] show " + std::to_string(show));
    if (!sent) {
      sent = true;
      Send(row.WhileRunStarts);
    }
    return row.StartError;
  };
  LaunchSystem().StartElevated = [&](const std::string& program, const std::string& parameters, int) {
    starts.push_back(Elevate(program, parameters));
  };
  const POINT overRun = CentreOnScreen(Form->RunButton->Handle());
  MovePointerTo(overRun);
  ASSERT_TRUE(PumpUntil([&] { return Form->RunButton->Highlighted(); }, "Run lit under the pointer"));
  PressMouseButton();
  ReleaseMouseButton();
  // Everything was queued by the time the first start returned: once the expected starts are
  // there, what is still queued is dispatched too.
  PumpUntil([&] { return starts.size() >= row.Starts.size() && (!row.Lit || LitButtons() == row.Lit); },
            "the expected starts and lit button", std::chrono::seconds(5));
  PumpMessages();
  EXPECT_EQ(starts, row.Starts);
  if (row.Lit) {
    EXPECT_EQ(LitButtons(), row.Lit);
  }
}

INSTANTIATE_TEST_SUITE_P(
    WhileRunStarts, QueuedInput,
    testing::Values(
        TQueuedInputCase{"no_move", "", nullptr, {kRunStart}},
        TQueuedInputCase{"stale_then_off_the_window", "stale, to away", "", {kRunStart}},
        TQueuedInputCase{"stale_then_onto_the_demo", "stale, to MTROP", "MTROP", {kRunStart}},
        TQueuedInputCase{
            "stale_onto_the_demo_press_release", "stale, to MTROP, press, release", nullptr, {kRunStart, kDemoStart}},
        TQueuedInputCase{"stale_onto_the_demo_press_release_away",
                         "stale, to MTROP, press, release, to away",
                         "",
                         {kRunStart, kDemoStart}},
        TQueuedInputCase{"stale_onto_the_demo_press_release_onto_install",
                         "stale, to MTROP, press, release, to InstallButton",
                         "InstallButton",
                         {kRunStart, kDemoStart}},
        TQueuedInputCase{"stale_onto_the_demo_and_back_onto_run", "stale, to MTROP, to RunButton", "RunButton", {kRunStart}},
        TQueuedInputCase{"stale_onto_the_demo_press_then_off_it_and_release",
                         "stale, to MTROP, press, to InstallButton, release",
                         nullptr,
                         {kRunStart}},
        TQueuedInputCase{"failed_start_stale_then_onto_the_demo", "stale, to MTROP", "MTROP", {kRunStart},
                         ERROR_FILE_NOT_FOUND},
        TQueuedInputCase{"failed_start_stale_onto_the_demo_press_release_onto_install",
                         "stale, to MTROP, press, release, to InstallButton",
                         "InstallButton",
                         {kRunStart, kDemoStart},
                         ERROR_FILE_NOT_FOUND},
        TQueuedInputCase{"elevation_prompt_stale_onto_the_demo_press_release_onto_install",
                         "stale, to MTROP, press, release, to InstallButton",
                         "InstallButton",
                         {kRunStart, Elevate("C:\\Zelko97\\viwin.exe", "zelko97.app"), kDemoStart,
                          Elevate("C:\\mtrop95\\mtplay95.exe", "")},
                         740}),
    CaseName());
