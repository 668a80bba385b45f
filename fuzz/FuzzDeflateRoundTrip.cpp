// Fuzz target: streams of zlib's encoder in all its settings, given back whole by the program's
// decoder. The first three bytes choose the level (0-9) and strategy, the window (256 bytes to
// 32 KB) and memory level (1-9), and how the input is fed to the encoder: in pieces of 1 to 32 KB,
// each ended with a flush of one kind (none, partial, sync, full, or up to a block's end), so
// that stored, fixed and dynamic blocks, empty ones and blocks ending mid-byte all come up. The
// rest is the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "DecodeChecked.h"
#include "Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int strategies[5] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  const int flushes[5] = {Z_NO_FLUSH, Z_PARTIAL_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_BLOCK};
  const int level = data[0] % 10, strategy = strategies[data[0] / 10 % 5];
  const int windowBits = 8 + data[1] % 8, memLevel = 1 + data[1] / 8 % 9;
  const std::size_t piece = std::size_t{1} << (data[2] % 16);
  const int flush = flushes[data[2] / 16 % 5];
  const std::uint8_t* input = data + 3;
  const std::size_t inputSize = size - 3;

  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK) std::abort();
  std::vector<std::uint8_t> stream(deflateBound(&z, static_cast<uLong>(inputSize)) + 64);
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(stream.size());
  for (std::size_t at = 0;;) {
    const std::size_t n = std::min(piece, inputSize - at);
    z.next_in = const_cast<Bytef*>(input + at);
    z.avail_in = static_cast<uInt>(n);
    at += n;
    const bool last = at == inputSize;
    // Each flush may add a few bytes beyond the bound: the output grows as it needs.
    for (;;) {
      const int status = deflate(&z, last ? Z_FINISH : flush);
      if (status == Z_STREAM_ERROR) std::abort();
      if (status == Z_STREAM_END || (z.avail_in == 0 && z.avail_out > 0 && !last)) break;
      const std::size_t used = stream.size() - z.avail_out;
      stream.resize(stream.size() * 2);
      z.next_out = stream.data() + used;
      z.avail_out = static_cast<uInt>(stream.size() - used);
    }
    if (last) break;
  }
  stream.resize(z.total_out);
  deflateEnd(&z);

  const TDecodeChecked decoded = DecodeChecked(stream.data(), stream.size(), input, inputSize);
  if (decoded.Outcome.Result != TInflateResult::Done || decoded.Outcome.LeftIn != 0 || decoded.Handed != inputSize)
    __builtin_trap();
  return 0;
}
