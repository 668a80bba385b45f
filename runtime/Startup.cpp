// launcher.exe's entry point, in place of MinGW-w64's start-up code (crt2.o and the C runtime DLL
// behind it), which the program is linked without (cmake/own-startup.specs): it runs the static
// constructors, calls WinMain with the command line and the show mode as Windows passes them, and
// ends the process with WinMain's result after the functions that atexit registered (the static
// destructors among them).
#include <windows.h>

#include "CRuntime.h"

extern "C" {
// The linker's lists of static constructors and destructors (the .ctors and .dtors sections): a
// -1, the functions, a null. The constructors run from the last to the first: the compiler's
// highest priority sorts last (libgcc's registration of the exception tables, from crtend.o).
extern void (*__CTOR_LIST__[])();
extern void (*__DTOR_LIST__[])();

// libgcc's Win32 threads read this flag of MinGW's start-up code: whether the C runtime may run
// threads, and so whether its locks are real. They are, as with MinGW's start-up code.
int _CRT_MT = 1;
// MinGW's start-up code runs these key destructors as each thread ends. This program's one thread
// ends with the process, whose end frees all it holds: there is nothing to run.
int __mingwthr_key_dtor(unsigned long, void (*)(void*)) { return 0; }

void WinMainCRTStartup();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand);

namespace {

void RunStaticDestructors() {
  for (void (**destructor)() = __DTOR_LIST__ + 1; *destructor; ++destructor) (*destructor)();
}

}  // namespace

// Windows calls the entry point with the stack aligned to 4 bytes; the compiler's code expects
// more on x86.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
void WinMainCRTStartup() {
#if defined(__i386__)
  // The x87 in its initial state (64-bit precision), as MinGW's start-up code leaves it; Windows
  // starts a process with 53-bit precision.
  __asm__ volatile("fninit");
#endif
  std::size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
  atexit(RunStaticDestructors);

  // The show mode that the starting program asked for, else the default (what WinMain's nCmdShow
  // is by the rules of STARTUPINFO).
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int showCommand = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : SW_SHOWDEFAULT;
  const int result = WinMain(GetModuleHandleA(nullptr), nullptr, ProgramArguments(GetCommandLineA()), showCommand);
  RunExitFunctions();
  ExitProcess(static_cast<UINT>(result));
}
