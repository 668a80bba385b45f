#include "LaunchSystem.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "Forms.h"

namespace {

// ERROR_ELEVATION_REQUIRED, which not every version of the system headers declares.
constexpr unsigned long kElevationRequired = 740;

bool FileExistsOnDisk(const std::string& path) {
  // A search pattern would find any matching entry, not the one path asked for.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // A time that has no DOS form (before 1980 or after 2107) makes the file count as absent.
  FILETIME local;
  WORD dosDate, dosTime;
  return FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) && FileTimeToDosDateTime(&local, &dosDate, &dosTime);
}

// WinExec's start: CreateProcess with the command line alone and a show mode, the launcher's
// current directory inherited. It is done by hand here because WinExec folds every failure into a
// code of 31 or less: a program that needs elevation comes back as a bare "bad format", while
// CreateProcess says ERROR_ELEVATION_REQUIRED (740). WinExec then waits up to 30 s for the new
// program to be ready for input; the launcher needs nothing of the program after the start, and
// the wait would only hold its window: 32-bit Wine waits the full 30 s for a console program,
// which never reads window messages, and the clicks that came meanwhile all met the launcher late.
unsigned long StartLikeWinExec(const std::string& commandLine, int show) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  std::vector<char> line(commandLine.begin(), commandLine.end());  // CreateProcessA may write into it
  line.push_back('\0');
  const BOOL started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  const unsigned long error = started ? 0 : GetLastError();
  if (started) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return error;
}

void StartThroughElevationPrompt(const std::string& program, const std::string& parameters, int show) {
  // The shell looks for a bare name only in the current directory; find the file that the
  // failed start found, which the system searched for beside the launcher first.
  std::string file = program;
  char found[MAX_PATH];
  const DWORD length = SearchPathA(nullptr, program.c_str(), ".exe", MAX_PATH, found, nullptr);
  if (length > 0 && length < MAX_PATH) file = found;
  // The elevated program would otherwise start in the system folder.
  std::string directory(MAX_PATH, '\0');
  directory.resize(GetCurrentDirectoryA(MAX_PATH, directory.data()));

  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;  // the launcher reports no failure to start
  info.hwnd = Application ? Application->Handle() : nullptr;
  info.lpVerb = "runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  info.nShow = show;
  // The shell is loaded for this call only, rather than imported: the prompt is rare, and shell32
  // (with the libraries it loads in turn) would otherwise be loaded at every start. It stays
  // loaded afterwards, as the shell may go on with the call on threads of its own. LoadLibraryA,
  // GetProcAddress and ShellExecuteExA are in Windows 95 and NT 4.0.
  using TShellExecuteEx = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
  HMODULE shell = LoadLibraryA("shell32.dll");
  FARPROC address = shell ? GetProcAddress(shell, "ShellExecuteExA") : nullptr;
  if (const auto execute = reinterpret_cast<TShellExecuteEx>(reinterpret_cast<void*>(address))) execute(&info);
}

}  // namespace

TLaunchSystem PlatformLaunchSystem() {
  return TLaunchSystem{FileExistsOnDisk, StartLikeWinExec, StartThroughElevationPrompt};
}

TLaunchSystem& LaunchSystem() {
  static TLaunchSystem system = PlatformLaunchSystem();
  return system;
}

void StartProgram(const std::string& program, const std::string& arguments) {
  const unsigned long error = LaunchSystem().Start(program + arguments, SW_SHOWNORMAL);
  // A program whose manifest asks for administrator rights (an installer, typically) cannot be
  // started directly from an unelevated launcher. Ignoring that failure, as every other, would
  // make its button do nothing at all; the shell instead asks the user for the rights.
  if (error == kElevationRequired) {
    const size_t start = arguments.find_first_not_of(' ');
    LaunchSystem().StartElevated(program, start == std::string::npos ? std::string() : arguments.substr(start),
                                 SW_SHOWNORMAL);
  }
  // The start may have taken seconds: the moves that came meanwhile are merged where the input
  // queue is read.
  if (Application) Application->MergeQueuedMoves();
}

// The mode is the process's (the per-thread mode exists only since Windows 7); the program has
// one thread, so it behaves the same. SetErrorMode answers the previous mode, which is the only
// way to read it on every system.
TCriticalErrorBoxesOff::TCriticalErrorBoxesOff() : FPrevious(SetErrorMode(0)) {
  SetErrorMode(FPrevious | SEM_FAILCRITICALERRORS);
}

TCriticalErrorBoxesOff::~TCriticalErrorBoxesOff() { SetErrorMode(FPrevious); }
