// The few kernel32 calls of runtime/CRuntime.cpp, for the 32-bit Linux build of the benchmark of
// the machine the program ships to (target_bench.cpp): that build takes the program's own memory
// and string functions, not the C library's, and never calls its heap functions.
#pragma once

#include <cstddef>
#include <cstdlib>

using HANDLE = void*;
using DWORD = unsigned long;
constexpr DWORD HEAP_ZERO_MEMORY = 8;
inline HANDLE GetProcessHeap() { return nullptr; }
inline void* HeapAlloc(HANDLE, DWORD, std::size_t) { std::abort(); }
inline void* HeapReAlloc(HANDLE, DWORD, void*, std::size_t) { std::abort(); }
inline int HeapFree(HANDLE, DWORD, void*) { std::abort(); }
[[noreturn]] inline void ExitProcess(unsigned) { std::abort(); }
