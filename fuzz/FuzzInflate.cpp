// Fuzz target: the program's deflate decoder against zlib's inflate, on the same input. Both must
// come to the same end: the stream decoded whole (the same bytes, the same count of input bytes
// after it), cut short, or damaged; and the decoder must never hand over a byte that zlib did not
// give: what it hands over before a fault is the start of zlib's output.
//
// The decoder may find a stream damaged where zlib is still waiting for input (it refuses a preset
// dictionary from the header's flag alone, and a code-length code without codes at once, where
// zlib reads on before it fails); that stream followed by zeros must then be damaged for zlib too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "DecodeChecked.h"
#include "Inflate.h"

namespace {

// Outputs larger than this are not compared (an input of 64 KB can ask for over 60 MB).
constexpr std::size_t kMaxOutput = std::size_t{4} << 20;

struct TZlibResult {
  bool Compared;  // false: the output did not fit
  TInflateResult Result;
  std::size_t Produced, LeftIn;
};

// zlib's inflate in one call with room for all the output. Within one call a back reference may
// reach to the output's start, whatever window the header names, as the decoder's may.
TZlibResult ZlibInflate(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const TZlibResult result{
      z.avail_out > 0 || status == Z_STREAM_END,
      status == Z_STREAM_END                               ? TInflateResult::Done
      : status == Z_DATA_ERROR || status == Z_NEED_DICT    ? TInflateResult::Damaged
                                                           : TInflateResult::CutShort,
      static_cast<std::size_t>(z.total_out), static_cast<std::size_t>(z.avail_in)};
  inflateEnd(&z);
  if (status != Z_STREAM_END && status != Z_DATA_ERROR && status != Z_NEED_DICT && status != Z_BUF_ERROR)
    std::abort();  // zlib itself failed (no memory)
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> expected(kMaxOutput + 1);
  const TZlibResult zlib = ZlibInflate(data, size, expected);
  if (!zlib.Compared) return 0;
  const TDecodeChecked decoded = DecodeChecked(data, size, expected.data(), zlib.Produced);
  const TInflateResult result = decoded.Outcome.Result;
  if (zlib.Result == TInflateResult::Done) {
    if (result != TInflateResult::Done || decoded.Handed != zlib.Produced || decoded.Outcome.LeftIn != zlib.LeftIn)
      __builtin_trap();
    return 0;
  }
  if (result == TInflateResult::Done) __builtin_trap();
  if (result == zlib.Result) return 0;
  // Refused as damaged where zlib wants more: damaged however the input goes on.
  if (result != TInflateResult::Damaged) __builtin_trap();
  std::vector<std::uint8_t> longer(data, data + size);
  longer.resize(size + 1024);
  if (ZlibInflate(longer.data(), longer.size(), expected).Result != TInflateResult::Damaged) __builtin_trap();
  return 0;
}
