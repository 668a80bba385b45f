// The C runtime of launcher.exe's own (CRuntime.cpp): the few C library functions that the
// program and the static C++ runtime call, so that the program imports no C runtime DLL.
// launcher.exe gets them under their C names. The test program that compares them with the C
// library (tests/runtime/) defines CRUNTIME_OWN_NAMES and gets them as own_NAME beside the
// library's own.
#pragma once

#include <cstddef>

#if defined(CRUNTIME_OWN_NAMES)
#define CRUNTIME_NAME(name) own_##name
#else
#define CRUNTIME_NAME(name) name
#endif

extern "C" {
// Memory on the process heap.
void* CRUNTIME_NAME(malloc)(std::size_t size);
void* CRUNTIME_NAME(calloc)(std::size_t count, std::size_t size);
void* CRUNTIME_NAME(realloc)(void* block, std::size_t size);
void CRUNTIME_NAME(free)(void* block);
// Bytes and strings.
void* CRUNTIME_NAME(memcpy)(void* __restrict__ to, const void* __restrict__ from, std::size_t size);
void* CRUNTIME_NAME(memmove)(void* to, const void* from, std::size_t size);
void* CRUNTIME_NAME(memset)(void* to, int value, std::size_t size);
int CRUNTIME_NAME(memcmp)(const void* a, const void* b, std::size_t size);
void* CRUNTIME_NAME(memchr)(const void* where, int value, std::size_t size);
std::size_t CRUNTIME_NAME(strlen)(const char* text);
int CRUNTIME_NAME(strcmp)(const char* a, const char* b);
// Ends the process at once, with exit code 3.
[[noreturn]] void CRUNTIME_NAME(abort)();
// Functions to run at the program's end, latest first (RunExitFunctions).
int CRUNTIME_NAME(atexit)(void (*function)());
}

// The character classes of the C locale, which the program's code calls through the C runtime
// DLL's import slots (CRuntime.cpp fills the slots in launcher.exe).
int CharIsAlnum(int c);
int CharIsAlpha(int c);
int CharToLower(int c);

// Runs the functions that atexit registered, the latest first, each once.
void RunExitFunctions();
// What WinMain gets as its command line: the process's command line without the program's name
// (quoted or not) and the blanks after it.
char* ProgramArguments(char* commandLine);
