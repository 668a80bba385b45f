// The system calls behind the launch actions: the file-existence check of the drive probe, the
// program start, and the start through the shell's elevation prompt. Each is a replaceable
// function: the launch actions reach the system only through them.
#pragma once

#include <functional>
#include <string>

struct TLaunchSystem {
  // The file-existence check: a directory search for exactly `path` finds an entry (the search
  // is closed at once), the entry is not a directory, and its last-write time converts to local
  // time and then to a DOS date and time. Anything else, a wildcard pattern included, counts as
  // absent. Readability and the kind of file are not checked.
  std::function<bool(const std::string& path)> FileExists;
  // Starts `commandLine` as the system's WinExec does: the program's window is shown with `show`,
  // the program inherits the current directory, and nothing waits for it to end. Returns 0 when
  // the program started, else the system's error code for the failure.
  std::function<unsigned long(const std::string& commandLine, int show)> Start;
  // Starts `program` with `parameters` through the shell's elevation prompt, in the current
  // directory, its window shown with `show`. A failure (the user declines, say) stays silent.
  std::function<void(const std::string& program, const std::string& parameters, int show)> StartElevated;
};

// The calls in use: the system's own unless they have been replaced.
TLaunchSystem& LaunchSystem();
// The system's own calls.
TLaunchSystem PlatformLaunchSystem();

// Starts `program` with `arguments` (the text that follows the program on the command line,
// with its leading space) and returns at once; the command line is program + arguments, of any
// length. A start that fails only because the program needs elevation goes through the shell's
// elevation prompt instead; every other failure is ignored, as the launcher reports none. Then
// the pointer moves that came meanwhile are merged as the system merges them, so that a move left
// behind by the clicked button cannot take the pointer from the button now under it.
void StartProgram(const std::string& program, const std::string& arguments);

// While it lives, the program gets no critical-error box from the system (such as "There is no
// disk in the drive"): the failing call just fails. The previous error mode comes back when it
// ends, also when it ends through an exception.
class TCriticalErrorBoxesOff {
public:
  TCriticalErrorBoxesOff();
  ~TCriticalErrorBoxesOff();
  TCriticalErrorBoxesOff(const TCriticalErrorBoxesOff&) = delete;
  TCriticalErrorBoxesOff& operator=(const TCriticalErrorBoxesOff&) = delete;

private:
  unsigned FPrevious = 0;
};
