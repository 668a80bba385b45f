// The packed form in which the program stores its pictures: a BMP file whose pixel rows are
// passed through PNG's row filters and deflated. Unpacking gives back the very same file, byte for
// byte. Needs no Windows, so it also builds natively (the build packs the pictures with a host
// tool made from this file).
//
//   offset  size         field
//   0       4            "PBM1"
//   4       4            size of the BMP file, little-endian
//   8       4            bytes of the BMP before its pixel rows (headers, colour table), n
//   12      n            those bytes, as they are
//   12 + n  to the end   a zlib stream of the filtered rows, then one filter byte a row
//
// Rows are filtered in the order the file stores them, each a full stride (padding included),
// with the bytes of one pixel as the filter distance (1 below 8 bits a pixel); filter bytes are
// PNG's: 0 none, 1 sub, 2 up, 3 average, 4 Paeth. The filter bytes follow the rows so that the
// rows inflate straight into their place in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest BMP file that unpacking accepts: a damaged size field never asks for more memory.
constexpr std::size_t kMaxUnpackedBmp = 32u << 20;

// Whether the data starts as a packed picture does.
bool IsPackedBmp(const std::uint8_t* data, std::size_t size);

// The size of the BMP file that packed data unpacks to (checked against kMaxUnpackedBmp).
// Throws EReadError when the data is not a packed picture.
std::size_t PackedBmpSize(const std::uint8_t* data, std::size_t size);

// Unpacks into `out`, which becomes the complete BMP file; its capacity is left at least
// `spare` bytes above the file's size (room for a reader to add a byte count without a copy).
// Throws EReadError naming the fault for damaged data; never reads or writes out of bounds.
void UnpackBmp(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::size_t spare = 0);

// Packs a complete BMP file (checked as ParseBmp checks it; the pixel rows must end the file).
// Each row gets the cheapest to undo of none, sub and up that deflates best; `level` is zlib's (1 to 9).
std::vector<std::uint8_t> PackBmp(const std::uint8_t* bmp, std::size_t size, int level = 9);
