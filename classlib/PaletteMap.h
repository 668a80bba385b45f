// The nearest colour of a palette: how a 24-bit picture becomes an 8-bit one whose colour table is
// that palette. Needs no Windows, so it also builds natively (the build's palette tool uses it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Most entries a palette of the program's pictures may have: the 256 of a palette-based screen
// less the system's 20 static colours, which stay as they are.
constexpr std::size_t kMaxPictureColors = 236;

class TPaletteMap {
public:
  // The palette as a colour table stores it: four bytes an entry, blue, green, red and zero
  // (RGBQUAD). At most 256 entries; the bytes must outlive the map.
  TPaletteMap(const std::uint8_t* quads, std::size_t count);

  std::size_t Count() const { return FCount; }
  // The entry nearest to the colour (the least squared distance in red, green and blue; of equal
  // ones, the first).
  std::uint8_t Nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // A row of a 24-bit picture (blue, green, red a pixel) as entries of the palette, a byte each.
  void MapRow(const std::uint8_t* bgr, std::size_t width, std::uint8_t* indices);

private:
  std::uint8_t Search(std::uint32_t rgb) const;
  const std::uint8_t* FQuads;
  std::size_t FCount;
  // The colours met so far and their entries, one a slot of a hash of the colour: pictures hold
  // long runs of few colours, so a search of the whole palette is rare.
  std::vector<std::uint32_t> FKeys;
  std::vector<std::uint8_t> FEntries;
};
