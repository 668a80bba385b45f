// Packing pictures into the packed form (PackedBmp.h), with zlib: for the build's picture packer,
// the tests and the fuzz targets' seeds (the library picturepacker). The program only unpacks, and
// links neither this nor zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packs a complete BMP file (checked as ParseBmp checks it; the pixel rows must end the file).
// Each row gets the cheapest to undo of none, sub and up that deflates best; `level` is zlib's (1 to 9).
std::vector<std::uint8_t> PackBmp(const std::uint8_t* bmp, std::size_t size, int level = 9);
// The palette form (PackedBmp.h) of a 24-bit BMP file (checked as ParseBmp checks it) for the
// palette given (four bytes an entry, 1 to 256 entries). Throws EReadError for another picture.
std::vector<std::uint8_t> PackPaletteForm(const std::uint8_t* bmp, std::size_t size, const std::uint8_t* palette,
                                          std::size_t entries, int level = 9);
