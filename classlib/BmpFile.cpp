#include "BmpFile.h"

#include <string>

#include "SysUtils.h"

namespace {

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Bad(const std::string& what) { throw EReadError("Bad picture: " + what); }

}  // namespace

TBmpInfo ParseBmp(const std::uint8_t* data, std::size_t size) { return ParseBmpHeaders(data, size, size); }

TBmpInfo ParseBmpHeaders(const std::uint8_t* data, std::size_t headerBytes, std::size_t fileSize) {
  // The headers and the colour table are read from the first headerBytes; the rows are checked
  // against the file's size.
  const std::size_t size = headerBytes;
  if (size < 14 + 40) Bad("only " + std::to_string(size) + " bytes");
  if (data[0] != 'B' || data[1] != 'M') Bad("no BMP signature");
  TBmpInfo info;
  std::uint32_t offBits = Le32(data + 10);
  info.InfoSize = Le32(data + 14);
  if (info.InfoSize < 40 || info.InfoSize > 124) Bad("unsupported header size " + std::to_string(info.InfoSize));
  if (14 + info.InfoSize > size) Bad("header runs past the end of the data");
  const std::uint8_t* h = data + 14;
  std::int32_t width = static_cast<std::int32_t>(Le32(h + 4));
  std::int32_t height = static_cast<std::int32_t>(Le32(h + 8));
  std::uint16_t planes = Le16(h + 12);
  info.BitCount = Le16(h + 14);
  std::uint32_t compression = Le32(h + 16);
  std::uint32_t colorsUsed = Le32(h + 32);
  if (planes != 1) Bad("plane count " + std::to_string(planes));
  if (width <= 0 || width > kMaxBmpSide) Bad("width " + std::to_string(width));
  if (height == 0 || height < -kMaxBmpSide || height > kMaxBmpSide) Bad("height " + std::to_string(height));
  if (info.BitCount != 1 && info.BitCount != 4 && info.BitCount != 8 && info.BitCount != 24 && info.BitCount != 32)
    Bad(std::to_string(info.BitCount) + " bits per pixel");
  if (compression != 0) Bad("compressed pixels (method " + std::to_string(compression) + ")");
  info.Width = width;
  info.TopDown = height < 0;
  info.Height = height < 0 ? -height : height;
  info.PaletteOffset = 14 + info.InfoSize;
  if (info.BitCount <= 8) {
    std::size_t maxColors = std::size_t{1} << info.BitCount;
    if (colorsUsed > maxColors) Bad("colour table of " + std::to_string(colorsUsed) + " entries");
    info.PaletteCount = colorsUsed ? colorsUsed : maxColors;
    if (info.PaletteOffset + 4 * info.PaletteCount > size) Bad("colour table runs past the end of the data");
  }
  info.Stride = ((static_cast<std::size_t>(info.Width) * info.BitCount + 31) / 32) * 4;
  info.BitsOffset = offBits;
  if (offBits < info.PaletteOffset + 4 * info.PaletteCount || offBits > fileSize)
    Bad("pixel offset " + std::to_string(offBits));
  if (info.Stride * info.Height > fileSize - offBits)
    Bad("pixels need " + std::to_string(info.Stride * info.Height) + " bytes, " + std::to_string(fileSize - offBits) +
        " present");
  return info;
}

std::span<const std::uint8_t> PictureDataBmp(const std::vector<std::uint8_t>& data) {
  if (data.size() < 4) Bad("no byte count");
  std::uint32_t count = Le32(data.data());
  if (count != data.size() - 4)
    Bad("byte count " + std::to_string(count) + " but " + std::to_string(data.size() - 4) + " bytes follow");
  return std::span(data).subspan(4);
}

std::uint32_t BmpPixelRGB(const std::uint8_t* data, const TBmpInfo& info, int x, int y) {
  int row = info.TopDown ? y : info.Height - 1 - y;
  const std::uint8_t* line = data + info.BitsOffset + info.Stride * static_cast<std::size_t>(row);
  auto rgbOf = [](const std::uint8_t* bgr) { return (bgr[2] << 16) | (bgr[1] << 8) | bgr[0]; };
  switch (info.BitCount) {
    case 24: return rgbOf(line + 3 * x);
    case 32: return rgbOf(line + 4 * x);
    default: {
      int perByte = 8 / info.BitCount;
      int shift = (perByte - 1 - x % perByte) * info.BitCount;
      std::size_t index = (line[x / perByte] >> shift) & ((1 << info.BitCount) - 1);
      if (index >= info.PaletteCount) return 0;
      return rgbOf(data + info.PaletteOffset + 4 * index);
    }
  }
}
