// Checks and describes a BMP file held in memory (the stored form of every picture). Needs no
// Windows, so it also builds natively. Every size in the header is checked against the bytes that
// are really there, so a damaged picture is a clear error and never a large allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TBmpInfo {
  int Width = 0;
  int Height = 0;                 // always positive
  bool TopDown = false;           // rows stored top row first
  int BitCount = 0;               // 1, 4, 8, 24 or 32
  std::size_t InfoOffset = 14;    // the BITMAPINFOHEADER
  std::size_t InfoSize = 0;       // its size field (40 or a later version)
  std::size_t PaletteOffset = 0;  // colour table (4 bytes an entry), for 8 bits and fewer
  std::size_t PaletteCount = 0;
  std::size_t BitsOffset = 0;  // the pixel rows
  std::size_t Stride = 0;      // bytes a row, padded to 4
};

// A 32-bit little-endian value, as the sizes and counts of a BMP file and of the stored forms of a
// picture are written.
inline std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Largest width or height accepted, in pixels.
constexpr int kMaxBmpSide = 16384;

// Parses and checks a complete BMP file. Throws EReadError naming the fault.
TBmpInfo ParseBmp(const std::uint8_t* data, std::size_t size);
// The same checks for a file whose first headerBytes are at hand (its headers and colour table
// must lie within them) and whose rows are fileSize - BitsOffset bytes long.
TBmpInfo ParseBmpHeaders(const std::uint8_t* data, std::size_t headerBytes, std::size_t fileSize);

// A picture property spelled out in a layout: a 32-bit little-endian byte count followed by a BMP
// file. Checks the count against the data and gives the BMP file.
std::span<const std::uint8_t> PictureDataBmp(const std::vector<std::uint8_t>& data);

// Pixel (x, y), y counted from the top, as 0x00RRGGBB. The picture must have been checked.
std::uint32_t BmpPixelRGB(const std::uint8_t* data, const TBmpInfo& info, int x, int y);
