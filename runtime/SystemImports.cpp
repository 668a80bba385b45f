// Stand-ins for system functions that the static C++ runtime imports but that Windows 95, 98 and
// Me do not implement. Linked into launcher.exe only, so that the program loads and runs there.
#include <windows.h>

#if defined(__i386__)

namespace {

// The runtime's lock around its exception tables makes an unnamed semaphore through the Unicode
// entry point, which those systems do not implement. The ANSI one does the same everywhere.
HANDLE WINAPI CreateSemaphoreAnsi(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum, LPCWSTR name) {
  if (name) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a named one is never asked for
    return nullptr;
  }
  return CreateSemaphoreA(attributes, initial, maximum, nullptr);
}

}  // namespace

// The import address slot that the runtime calls through. Defined here, it is linked in place of
// the import library's, and kernel32's CreateSemaphoreW is not imported at all.
extern "C" decltype(&CreateSemaphoreW) ImportedCreateSemaphoreW __asm__("__imp__CreateSemaphoreW@16");
decltype(&CreateSemaphoreW) ImportedCreateSemaphoreW = CreateSemaphoreAnsi;

#endif
