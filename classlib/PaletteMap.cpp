#include "PaletteMap.h"

#include <cassert>

namespace {
constexpr unsigned kCacheBits = 12;
constexpr std::uint32_t kNoColor = 0xFFFFFFFFu;  // no 24-bit colour has it: an empty slot
}  // namespace

TPaletteMap::TPaletteMap(const std::uint8_t* quads, std::size_t count)
    : FQuads(quads), FCount(count), FKeys(std::size_t{1} << kCacheBits, kNoColor), FEntries(FKeys.size()) {
  assert(count >= 1 && count <= 256);
}

std::uint8_t TPaletteMap::Search(std::uint32_t rgb) const {
  const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
  std::size_t best = 0;
  int bestDistance = 3 * 256 * 256;
  for (std::size_t i = 0; i < FCount && bestDistance; ++i) {
    const std::uint8_t* q = FQuads + 4 * i;
    const int db = q[0] - b, dg = q[1] - g, dr = q[2] - r;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t TPaletteMap::Nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint32_t rgb = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
  const std::size_t slot = (rgb * 2654435761u) >> (32 - kCacheBits);
  if (FKeys[slot] != rgb) {
    FKeys[slot] = rgb;
    FEntries[slot] = Search(rgb);
  }
  return FEntries[slot];
}

void TPaletteMap::MapRow(const std::uint8_t* bgr, std::size_t width, std::uint8_t* indices) {
  for (std::size_t x = 0; x < width; ++x, bgr += 3) indices[x] = Nearest(bgr[2], bgr[1], bgr[0]);
}
