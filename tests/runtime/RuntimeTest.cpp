// The program's own runtime hooks (runtime/Runtime.cpp), linked here as into launcher.exe: each
// replaced path of the C++ runtime, driven as the program could reach it, must end in
// the error it stands for (an Exception with the runtime's own text filled in, or an allocation
// error) and never in a silent abort. The other tests link the runtime's own versions, so this
// is a program of its own, without GoogleTest (which would bring those versions back in). The
// i686 one links the C++ runtime rebuilt for the 486, as launcher.exe does. It also
// holds the program's own C functions (runtime/CRuntime.cpp) against the C library that it
// keeps (CRuntimeTest.cpp).
// Usage: runtime_tests (exit code 0 when every case holds); runtime_tests --escape lets an
// exception escape main, and runtime_tests --own-abort calls the program's own abort, as the
// children of the cases that check how the program ends.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "CRuntime.h"
#include "CRuntimeTest.h"
#include "PackedBmp.h"
#include "SysUtils.h"

namespace {
int failures = 0;
}  // namespace

void Check(bool ok, const std::string& name, const std::string& detail) {
  std::printf("%s %s%s%s\n", ok ? "[  OK  ]" : "[FAILED]", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  if (!ok) ++failures;
}

namespace {

// What a case must end in: an Exception with this message, or one of the allocation errors.
enum TOutcome { kException, kBadAlloc, kBadArrayNewLength };

struct TThrowCase {
  const char* Name;
  std::function<void()> Run;
  TOutcome Outcome;
  const char* Message;
};

// Kept out of the optimiser's sight, so that no size or pointer below is known at compile time.
volatile std::size_t opaqueZero = 0;
std::size_t Opaque(std::size_t n) { return n + opaqueZero; }
const char* OpaqueNull() { return reinterpret_cast<const char*>(opaqueZero); }

void RunThrowCases() {
  const std::size_t intMax = PTRDIFF_MAX / sizeof(int);
  const TThrowCase cases[] = {
      {"vector_at_past_the_end", [] { std::vector<int>(3).at(Opaque(5)); }, kException,
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 3)"},
      {"string_at_past_the_end", [] { std::string("abc").at(Opaque(7)); }, kException,
       "basic_string::at: __n (which is 7) >= this->size() (which is 3)"},
      {"string_substr_past_the_end", [] { (void)std::string("abcd").substr(Opaque(9)); }, kException,
       "basic_string::substr: __pos (which is 9) > this->size() (which is 4)"},
      {"string_erase_past_the_end", [] { std::string("ab").erase(Opaque(12)); }, kException,
       "basic_string::erase: __pos (which is 12) > this->size() (which is 2)"},
      {"vector_reserve_too_much", [intMax] { std::vector<int>().reserve(Opaque(intMax + 1)); }, kException,
       "vector::reserve"},
      {"vector_made_too_large", [intMax] { std::vector<int> v(Opaque(intMax + 1)); }, kException,
       "cannot create std::vector larger than max_size()"},
      {"string_from_null", [] { std::string s(OpaqueNull()); }, kException,
       "basic_string: construction from null is not valid"},
      {"allocator_beyond_its_largest", [intMax] { (void)std::allocator<int>().allocate(Opaque(intMax + 1)); },
       kBadAlloc, ""},
      {"allocator_beyond_the_address_space",
       [] { (void)std::allocator<int>().allocate(Opaque(SIZE_MAX / sizeof(int) + 1)); }, kBadArrayNewLength, ""},
  };
  for (const TThrowCase& c : cases) {
    std::string got = "nothing thrown";
    bool ok = false;
    try {
      c.Run();
    } catch (const Exception& e) {
      got = "Exception: " + e.Message();
      ok = c.Outcome == kException && e.Message() == c.Message;
    } catch (const std::bad_array_new_length&) {
      got = "std::bad_array_new_length";
      ok = c.Outcome == kBadArrayNewLength;
    } catch (const std::bad_alloc&) {
      got = "std::bad_alloc";
      ok = c.Outcome == kBadAlloc;
    } catch (const std::exception& e) {
      got = std::string("another error: ") + e.what();
    }
    Check(ok, c.Name, got);
  }
}

// The real pictures, packed as the program carries them, unpack to checked BMP files.
BOOL CALLBACK UnpackOne(HMODULE module, LPCSTR, LPSTR name, LONG_PTR count) {
  if (IS_INTRESOURCE(name)) return TRUE;
  HRSRC res = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_RCDATA));
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, res)));
  const std::size_t size = SizeofResource(module, res);
  std::string got;
  bool ok = false;
  try {
    std::vector<std::uint8_t> bmp;
    UnpackBmp(bytes, size, bmp);
    const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
    got = std::to_string(info.Width) + " x " + std::to_string(info.Height);
    ok = true;
  } catch (const std::exception& e) {
    got = e.what();
  }
  Check(ok, std::string("picture ") + name + "_unpacks", got);
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

void RunPictureCases() {
  int count = 0;
  EnumResourceNamesA(nullptr, reinterpret_cast<LPCSTR>(RT_RCDATA), UnpackOne, reinterpret_cast<LONG_PTR>(&count));
  Check(count > 0, "pictures_found", std::to_string(count));
}

// An exception that escapes ends the program at once (the launcher catches every error at its
// start, so this is the last line of defence): the child ends as abort ends it, and soon, through
// the program's own terminate handler, which writes nothing (the runtime's would print
// "terminate called after throwing ..." on the error output before its abort). The program's
// own abort, which launcher.exe's terminate handler reaches, ends it the same way.
void RunEndCase(const char* self, const char* option, const std::string& name) {
  std::string command = std::string("\"") + self + "\" " + option;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) {
    Check(false, name, "cannot make a pipe for the child's output");
    return;
  }
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = write;
  si.hStdError = write;
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    Check(false, name, "cannot start " + command);
    return;
  }
  const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // What it wrote (a few lines at most, which the pipe holds), up to the end that its exit made.
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(read);
  if (waited != WAIT_OBJECT_0) {
    Check(false, name, "still running after 60 s");
    return;
  }
  Check(code == 3, name, "exit code " + std::to_string(code));
  Check(output.empty(), name + "_writing_nothing", output.empty() ? "" : "the child wrote: " + output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--escape") throw Exception("escapes main");
  if (argc > 1 && std::string(argv[1]) == "--own-abort") own_abort();
  RunThrowCases();
    RunPictureCases();
  RunCRuntimeCases();
  RunEndCase(argv[0], "--escape", "escaping_exception_ends_the_program");
  RunEndCase(argv[0], "--own-abort", "own_abort_ends_the_program");
  std::printf("%s\n", failures ? "FAILED" : "PASSED");
  return failures ? 1 : 0;
}
