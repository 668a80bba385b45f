#include "ChildPrograms.h"

#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "TestSupport.h"

namespace {
LRESULT CALLBACK OtherProgramProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

int RunOtherProgramWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OtherProgramProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "OtherProgram";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "OtherProgram", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 1;
  SetForegroundWindow(hwnd);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

std::string ThisProgramWith(const std::string& arguments) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::string("\"") + self + "\" " + arguments;
}

namespace {
// Starts this test program again with `arguments`; a failure is reported and answers false.
bool StartThisProgram(const std::string& arguments, PROCESS_INFORMATION& process) {
  std::string line = ThisProgramWith(arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return true;
  ADD_FAILURE() << "cannot start " << line << ": error " << GetLastError();
  return false;
}
}  // namespace

TOtherProgramWindow::TOtherProgramWindow() {
  if (!StartThisProgram(kOtherProgramWindowOption, FProcess)) return;
  const bool shown = PumpUntil(
      [&] {
        FWindow = FindWindowA("OtherProgram", nullptr);
        return FWindow && IsWindowVisible(FWindow) && GetForegroundWindow() == FWindow;
      },
      "the other program's window in front", std::chrono::seconds(30));
  EXPECT_TRUE(shown);
}

TOtherProgramWindow::~TOtherProgramWindow() {
  if (!FProcess.hProcess) return;
  if (FWindow) PostMessageA(FWindow, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(FProcess.hProcess, static_cast<DWORD>(Scaled(std::chrono::seconds(30)).count())) != WAIT_OBJECT_0)
    TerminateProcess(FProcess.hProcess, 1);
  CloseHandle(FProcess.hThread);
  CloseHandle(FProcess.hProcess);
}

int RunRecordStart(const std::string& file) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);
  const std::string line = std::to_string(startup.dwFlags) + " " + std::to_string(startup.wShowWindow) + " " + directory;
  // Written beside the file and then renamed, so that a reader never sees half of it.
  const std::string written = file + ".part";
  HANDLE h = CreateFileA(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD count = 0;
  const BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &count, nullptr);
  CloseHandle(h);
  return ok && MoveFileA(written.c_str(), file.c_str()) ? 0 : 1;
}

int RunEndOfSession(bool sessionEnds) {
  TApplication application;
  Application->SetTitle(kLauncherTitle);
  Application->CreateForm(StartForm);
  StartForm->SetOnClose([](TObject*, TCloseAction&) { ExitProcess(esCloseSequenceRan); });
  PostMessageA(Application->Handle(), WM_ENDSESSION, sessionEnds, 0);
  PostMessageA(Application->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  return esLoopEnded;
}

DWORD EndOfSessionExitCode(bool sessionEnds) {
  PROCESS_INFORMATION process{};
  if (!StartThisProgram(std::string(kEndOfSessionOption) + (sessionEnds ? " 1" : " 0"), process)) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(Scaled(std::chrono::seconds(30)).count())) ==
      WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    ADD_FAILURE() << "the program did not end after WM_ENDSESSION and a close request";
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}
