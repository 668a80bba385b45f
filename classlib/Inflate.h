// Decodes a zlib stream: a deflate stream (Huffman codes and back references into the last 32 KB)
// behind a two-byte header and ahead of an Adler-32 trailer. The program's own decoder, in place of
// zlib's: it reads the stream in one pass with a bit buffer of the machine's word, looks up the
// first 10 bits of a code in one table, and copies back references eight bytes at a time. On the
// launcher's six pictures it is about 1.7 times as fast as zlib's inflate in the x86_64 build, and
// takes fewer instructions than zlib's in the 486 build (tools/bench-target.sh). Needs no
// Windows, so it also builds natively.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TInflateResult {
  Done,      // the stream ended and its trailer matched what was decoded
  CutShort,  // the input ended inside the stream
  Damaged,   // a bad header, code, length, distance or trailer
};

struct TInflateOutcome {
  TInflateResult Result;
  std::size_t LeftIn;  // with Done: input bytes after the stream's trailer
};

// Receives the decoded bytes in order, a piece at a time (up to 32 KB and 8 bytes). It may throw
// to stop the decoding; the exception passes through InflateZlib, which holds nothing that leaks.
using TInflateSink = void (*)(void* context, const std::uint8_t* bytes, std::size_t count);

// Decodes the zlib stream at the start of `in`, handing every decoded byte to the sink. Never reads
// outside `in` or writes outside its own ring of output (32 KB and 8 bytes), whatever the input
// holds. Bytes may have been handed over before a fault is found (a damaged trailer is found only
// at the end).
TInflateOutcome InflateZlib(const std::uint8_t* in, std::size_t size, TInflateSink sink, void* context);
