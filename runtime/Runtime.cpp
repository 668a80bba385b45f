// The program's own versions of a few C++ runtime hooks, linked into launcher.exe and into the
// test program that checks them (tests/runtime/); the other tests keep the runtime's. The
// runtime's versions bring far more into a static executable than the launcher needs:
// - the default terminate handler prints the escaping exception's type, which takes the C++ name
//   demangler; the launcher lets no exception escape (the start-up catches every error), so
//   ending at once is enough;
// - the standard containers report a misuse (a length or position out of range) through
//   std::__throw_* functions whose one runtime object also brings the standard error classes with
//   a second string implementation and std::random_device. Here they raise the class library's
//   Exception with the runtime's own text (positions filled in), which the error box reports like
//   any other error, or the runtime's small allocation errors.
#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

#include "SysUtils.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_length_error(const char* what) { throw Exception(what); }
void __throw_logic_error(const char* what) { throw Exception(what); }
// The range checks pass a printf-style format with %s and %zu (as the runtime's own small
// formatter reads them); anything else stands as written.
void __throw_out_of_range_fmt(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += va_arg(args, const char*);
      ++p;
    } else if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
      text += std::to_string(va_arg(args, std::size_t));
      p += 2;
    } else if (p[0] == '%' && p[1] == '%') {
      text += *p++;
    } else {
      text += *p;
    }
  }
  va_end(args);
  throw Exception(text);
}
}  // namespace std
