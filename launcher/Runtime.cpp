// The program's own versions of a few C++ runtime hooks, linked into launcher.exe only (the tests
// keep the runtime's). The runtime's versions bring far more into a static executable than the
// launcher needs:
// - the default terminate handler prints the escaping exception's type, which takes the C++ name
//   demangler (some 46 KB); the launcher lets no exception escape (the start-up catches every
//   error), so ending at once is enough;
// - the standard containers report a misuse (a length or position out of range, an empty
//   std::function) through std::__throw_* functions whose one runtime object also brings the
//   standard error classes with a second string implementation and std::random_device (some
//   80 KB with their unwind tables). Here they raise the class library's Exception, which the
//   error box reports like any other error, or the runtime's small allocation errors.
// - zlib's inflate refers to crc32 for gzip streams only, which brings the CRC tables (some 8 KB).
//   The program's pictures are zlib streams, inflated with inflateInit (which refuses gzip), so
//   this crc32 is never called; it answers as crc32 does for no data, and aborts otherwise.
#include <zlib.h>

#include <cstdlib>
#include <new>

#include "SysUtils.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_length_error(const char* what) { throw Exception(what); }
void __throw_logic_error(const char* what) { throw Exception(what); }
void __throw_out_of_range_fmt(const char* format, ...) { throw Exception(format); }
}  // namespace std

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) {
  if (buf == Z_NULL || len == 0) return buf == Z_NULL ? 0 : crc;
  std::abort();
}
