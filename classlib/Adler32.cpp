#include "Adler32.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes that can be summed before b could pass 32 bits: then both sums are reduced.
constexpr std::size_t kMaxRun = 5552;

// The sums over a block of kWords machine words, a word at a time with nothing but adds, shifts
// and masks (a 486 multiplies slowly): each word's bytes are added into 16-bit lanes, those at
// even places into `even` and all into `all`, and `before` adds up `all` as it stood before each
// word. Once a block, the lanes give the sums: over the block, a grows by the sum of its bytes,
// and b by the block's length times a, plus each byte times its distance from the block's end.
// For a block of m words of W bytes, that weight is W times the words after the byte's word
// (summed by `before`) plus W - i for the byte at place i of its word.
using TLanes = std::size_t;
constexpr std::size_t kWords = 16;  // 16 words of bytes at most 255: no lane passes 16 bits
constexpr std::size_t kBlock = kWords * sizeof(TLanes);

void SumBlock(const std::uint8_t* p, std::uint32_t& a, std::uint32_t& b) {
  constexpr TLanes kEvenBytes = ~TLanes{0} / 0xFFFF * 0x00FF;
  TLanes even = 0, all = 0, before = 0;
  // A pointer that steps, and nothing else live but the three sums: in 32-bit code, that keeps
  // every one of them in a register.
#pragma GCC unroll 2
  for (const std::uint8_t* const end = p + kBlock; p != end; p += sizeof(TLanes)) {
    TLanes word;
    std::memcpy(&word, p, sizeof word);
    before += all;
    const TLanes low = word & kEvenBytes;
    even += low;
    all += low + ((word >> 8) & kEvenBytes);
  }
  constexpr std::uint32_t kW = sizeof(TLanes);
  std::uint32_t sum = 0, weighted = 0, earlier = 0;
  for (std::uint32_t lane = 0; lane < kW / 2; ++lane) {
    const auto allLane = static_cast<std::uint32_t>(all >> (16 * lane)) & 0xFFFF;
    const auto evenLane = static_cast<std::uint32_t>(even >> (16 * lane)) & 0xFFFF;
    sum += allLane;
    earlier += static_cast<std::uint32_t>(before >> (16 * lane)) & 0xFFFF;
    // The odd byte of the lane is at place 2 * lane + 1, the even one a place before it.
    weighted += (kW - 2 * lane - 1) * allLane + evenLane;
  }
  b += static_cast<std::uint32_t>(kBlock) * a + kW * earlier + weighted;
  a += sum;
}

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (std::size_t done = 0; done < n;) {
    const std::size_t end = std::min(n, done + kMaxRun);
    if constexpr (std::endian::native == std::endian::little)
      for (; done + kBlock <= end; done += kBlock) SumBlock(p + done, a, b);
    for (; done < end; ++done) {
      a += p[done];
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}
