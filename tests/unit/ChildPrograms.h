// Programs that the tests start: this test program started again in another role, as another
// program's window, as a program whose session ends, or as a started program that records how
// it was started (main.cpp dispatches the options).
#pragma once

#include <windows.h>

#include <string>

// While it lives, another program's top-level window is open: this test program started again
// with kOtherProgramWindowOption, whose window (class "OtherProgram", 200 x 150 at the screen's
// top left) shows and is active when the constructor returns. The program ends with it.
class TOtherProgramWindow {
public:
  TOtherProgramWindow();
  ~TOtherProgramWindow();
  TOtherProgramWindow(const TOtherProgramWindow&) = delete;
  TOtherProgramWindow& operator=(const TOtherProgramWindow&) = delete;
  HWND Handle() const { return FWindow; }

private:
  PROCESS_INFORMATION FProcess{};
  HWND FWindow = nullptr;
};
inline constexpr char kOtherProgramWindowOption[] = "--other-program-window";
// The command line that starts this test program again with `arguments`.
std::string ThisProgramWith(const std::string& arguments);
// The other program's main function: shows its window and ends when the window is closed.
int RunOtherProgramWindow();

// The end of a Windows session, seen from a program of its own: this test program started again
// with kEndOfSessionOption and "1" (the session ends) or "0" (it goes on), which makes the
// launcher window as the launcher does, gets WM_ENDSESSION with that flag on its application
// window and then a close request. Its exit code says what ended it (TEndOfSessionExit).
inline constexpr char kEndOfSessionOption[] = "--end-of-session";
enum TEndOfSessionExit : DWORD {
  esEndedAtOnce = 0,         // inside WM_ENDSESSION, before the message loop ended
  esCloseSequenceRan = 3,    // the launcher window's close sequence ran (its OnClose)
  esLoopEnded = 4,           // the message loop ended and returned
};
int RunEndOfSession(bool sessionEnds);
// Runs it and answers its exit code (or a failure, with a code no ending gives).
DWORD EndOfSessionExitCode(bool sessionEnds);

// A started program's view of its start: this test program started with kRecordStartOption and a
// file name writes into that file, in one line, the start flags (STARTUPINFO dwFlags) and the
// show mode that it was given, and its current directory: "flags show directory".
inline constexpr char kRecordStartOption[] = "--record-start";
int RunRecordStart(const std::string& file);
