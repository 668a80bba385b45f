// A test program that crashes ends with a status that says so: the exception's code.
//
// Windows calls the top-level exception filter for an exception that nothing handled before it
// starts a debugger (UnhandledExceptionFilter); a filter that answers EXCEPTION_EXECUTE_HANDLER
// ends the process with the exception's code. Without it, Wine starts its crash debugger
// (winedbg --auto, the prefix's AeDebug debugger), which ends the process itself: with the
// exception's code only if the thread it last looked at is the one in the exception, else with 0,
// which a program with other threads (winmm's) gets. This filter writes one line, with the code
// and the address, and ends the process at once with that code. The filter that was there before
// (MinGW's start-up code installs one, which lets the C++ runtime's own exceptions go on to
// std::terminate) is asked first, and whatever it continues goes on.
#pragma once

#include <windows.h>

#include <cstdio>

inline LPTOP_LEVEL_EXCEPTION_FILTER& FilterBeforeOurs() {
  static LPTOP_LEVEL_EXCEPTION_FILTER filter = nullptr;
  return filter;
}

inline LONG WINAPI EndWithTheExceptionCode(EXCEPTION_POINTERS* exception) {
  if (FilterBeforeOurs() && FilterBeforeOurs()(exception) == EXCEPTION_CONTINUE_EXECUTION)
    return EXCEPTION_CONTINUE_EXECUTION;
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const DWORD code = record.ExceptionCode ? record.ExceptionCode : 1;
  std::fflush(stdout);
  std::fprintf(stderr, "\nCRASH: unhandled exception 0x%08lx at %p\n", static_cast<unsigned long>(code),
               record.ExceptionAddress);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

inline void EndCrashesWithTheirCode() { FilterBeforeOurs() = SetUnhandledExceptionFilter(EndWithTheExceptionCode); }
