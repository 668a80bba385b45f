// The C runtime of launcher.exe's own (see CRuntime.h). MinGW-w64 links every program against
// msvcrt.dll, the redistributable C runtime of Visual C++ 4.2 to 6.0, which a Windows 95 or
// NT 4.0 as installed does not have; the program needs only this handful of its functions, each
// a few lines over kernel32. Each group says who calls it.
//
// Compiled freestanding, without loop-to-call rewriting (CMakeLists.txt): the compiler must not
// turn the copy loops below into calls of memcpy, which is what they define.
#include "CRuntime.h"

#include <windows.h>

#include <cstdint>

// Memory: operator new and delete (libsupc++), the C++ runtime's exception objects. On the
// process heap, which every Win32 system has; its blocks are aligned for any type (8 bytes on
// 32-bit Windows, 16 on 64-bit), as the C runtime's are. The edge cases are
// the C standard's, decided as msvcrt.dll decides them where the standard leaves the choice:
// malloc(0) gives a block of its own, realloc(nullptr, n) is malloc(n), realloc(p, 0) frees p
// and gives null, and a calloc whose count times size does not fit in a size_t gives null.
extern "C" void* CRUNTIME_NAME(malloc)(std::size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

extern "C" void* CRUNTIME_NAME(calloc)(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, count * size);
}

extern "C" void* CRUNTIME_NAME(realloc)(void* block, std::size_t size) {
  if (!block) return CRUNTIME_NAME(malloc)(size);
  if (size == 0) {
    CRUNTIME_NAME(free)(block);
    return nullptr;
  }
  // On failure the block stays as it was, and null says so.
  return HeapReAlloc(GetProcessHeap(), 0, block, size);
}

extern "C" void CRUNTIME_NAME(free)(void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}

// Bytes and strings: the compiler's own calls for copies and fills, the standard containers and
// strings, the picture decoder, the C++ runtime's type and exception matching. The copies move a
// machine word at a time (x86 reads and writes words at any address), then the bytes that are
// left.
namespace {

using TWord = std::uintptr_t;
// A word at any address, which may alias any object.
typedef TWord __attribute__((may_alias, aligned(1))) TLooseWord;

// Front to back: also right for overlapping blocks when `to` lies before `from`, since each word
// is read before any write reaches it.
void CopyForward(unsigned char* to, const unsigned char* from, std::size_t size) {
  for (; size >= sizeof(TWord); size -= sizeof(TWord), to += sizeof(TWord), from += sizeof(TWord))
    *reinterpret_cast<TLooseWord*>(to) = *reinterpret_cast<const TLooseWord*>(from);
  while (size--) *to++ = *from++;
}

// Back to front: for overlapping blocks where `to` lies after `from`.
void CopyBackward(unsigned char* to, const unsigned char* from, std::size_t size) {
  to += size;
  from += size;
  for (; size >= sizeof(TWord); size -= sizeof(TWord)) {
    to -= sizeof(TWord);
    from -= sizeof(TWord);
    *reinterpret_cast<TLooseWord*>(to) = *reinterpret_cast<const TLooseWord*>(from);
  }
  while (size--) *--to = *--from;
}

}  // namespace

extern "C" void* CRUNTIME_NAME(memcpy)(void* __restrict__ to, const void* __restrict__ from, std::size_t size) {
  CopyForward(static_cast<unsigned char*>(to), static_cast<const unsigned char*>(from), size);
  return to;
}

extern "C" void* CRUNTIME_NAME(memmove)(void* to, const void* from, std::size_t size) {
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  // Compared as numbers: the blocks may belong to different objects.
  if (reinterpret_cast<std::uintptr_t>(t) - reinterpret_cast<std::uintptr_t>(f) >= size) CopyForward(t, f, size);
  else CopyBackward(t, f, size);
  return to;
}

extern "C" void* CRUNTIME_NAME(memset)(void* to, int value, std::size_t size) {
  auto* t = static_cast<unsigned char*>(to);
  const TWord word = static_cast<unsigned char>(value) * (~TWord(0) / 0xFF);  // the byte in every place
  for (; size >= sizeof(TWord); size -= sizeof(TWord), t += sizeof(TWord)) *reinterpret_cast<TLooseWord*>(t) = word;
  while (size--) *t++ = static_cast<unsigned char>(value);
  return to;
}

extern "C" int CRUNTIME_NAME(memcmp)(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; size; --size, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

extern "C" void* CRUNTIME_NAME(memchr)(const void* where, int value, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(where);
  for (; size; --size, ++p)
    if (*p == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p);
  return nullptr;
}

extern "C" std::size_t CRUNTIME_NAME(strlen)(const char* text) {
  const char* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

extern "C" int CRUNTIME_NAME(strcmp)(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) ++x, ++y;
  return *x == *y ? 0 : *x < *y ? -1 : 1;
}

// The character classes of the C locale (the only locale the program runs in): the layout
// reader's words and names. The program's code calls them through the import slots that the C
// headers declare them with (they are dllimport there); the slots below stand in for the DLL's.
int CharIsAlpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int CharIsAlnum(int c) { return CharIsAlpha(c) || (c >= '0' && c <= '9'); }
int CharToLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

#if !defined(CRUNTIME_OWN_NAMES)
#if defined(__i386__)
#define CRUNTIME_IMPORT_SLOT(name) __asm__("__imp__" #name)
#else
#define CRUNTIME_IMPORT_SLOT(name) __asm__("__imp_" #name)
#endif
extern "C" {
int (*ImportedIsAlnum)(int) CRUNTIME_IMPORT_SLOT(isalnum) = CharIsAlnum;
int (*ImportedIsAlpha)(int) CRUNTIME_IMPORT_SLOT(isalpha) = CharIsAlpha;
int (*ImportedToLower)(int) CRUNTIME_IMPORT_SLOT(tolower) = CharToLower;
}
#endif

// abort: the C++ runtime's last resort (an exception that nothing catches, a broken invariant of
// its unwinder). It ends the process as the C runtime's abort does: at once, with exit code 3,
// without the functions that atexit registered.
extern "C" void CRUNTIME_NAME(abort)() { ExitProcess(3); }

// Functions to run at the end: the static objects' destructors, which the compiler registers as
// it constructs them, and libgcc's release of the exception tables. A list on the heap, newest
// first.
namespace {

struct TExitFunction {
  void (*Function)();
  TExitFunction* Next;
};
TExitFunction* exitFunctions = nullptr;

}  // namespace

extern "C" int CRUNTIME_NAME(atexit)(void (*function)()) {
  auto* entry = static_cast<TExitFunction*>(CRUNTIME_NAME(malloc)(sizeof(TExitFunction)));
  if (!entry) return -1;
  entry->Function = function;
  entry->Next = exitFunctions;
  exitFunctions = entry;
  return 0;
}

void RunExitFunctions() {
  // Each is taken off the list before it runs: one that registers another gets it run too.
  while (TExitFunction* entry = exitFunctions) {
    exitFunctions = entry->Next;
    void (*function)() = entry->Function;
    CRUNTIME_NAME(free)(entry);
    function();
  }
}

// The program's name ends at the closing quote when it starts with one, else at the first blank
// or control character; the blanks after it go too (the rule by which Windows' own start-up code
// finds WinMain's lpCmdLine).
char* ProgramArguments(char* commandLine) {
  auto* p = reinterpret_cast<unsigned char*>(commandLine);
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p > ' ') ++p;
  }
  while (*p && *p <= ' ') ++p;
  return reinterpret_cast<char*>(p);
}
