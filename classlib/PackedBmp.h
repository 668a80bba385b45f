// The packed form in which the program stores its pictures: a BMP file whose pixel rows are
// passed through PNG's row filters and deflated. Unpacking gives back the very same file, byte for
// byte. Needs no Windows, so it also builds natively (the build packs the pictures with a host
// tool made from this file).
//
//   offset  size         field
//   0       4            "PBM2"
//   4       4            size of the BMP file, little-endian
//   8       4            bytes of the BMP before its pixel rows (headers, colour table), n
//   12      n            those bytes, as they are
//   12 + n  to the end   a zlib stream of one filter byte a row, then the filtered rows
//
// Rows are filtered in the order the file stores them, each a full stride (padding included),
// with the bytes of one pixel as the filter distance (1 below 8 bits a pixel); filter bytes are
// PNG's: 0 none, 1 sub, 2 up, 3 average, 4 Paeth. The filter bytes come first, so that one pass
// through the stream knows each row's filter as the row arrives: the rows inflate straight into
// their place in the file, or through two rows' worth of memory when they are converted on the
// way.
//
// A 24-bit picture's form on a palette-based screen, its pixels as the entries of a palette (the
// pictures' palette, classlib/Palette.h), is worked out when it is packed and stored apart from
// the picture, so that a true-colour screen never reads it:
//
//   offset  size         field
//   0       4            "PFM1"
//   4       4            the picture's width, little-endian
//   8       4            its height (the rows' count)
//   12      4            the Adler-32 of the palette (four bytes an entry) that the entries index
//   16      to the end   a zlib stream of one filter byte a row, then the filtered rows of the
//                        palette form: a byte a pixel, the entry nearest to the pixel's colour
//                        (the least squared distance, the first of equal ones), each row padded
//                        to a multiple of 4 bytes, in the order the picture's file stores the
//                        rows; filter distance 1
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BmpFile.h"

// The packed form's signature, and the size of its fixed fields (signature and the two sizes);
// those of a palette form.
constexpr std::uint8_t kPackedBmpMagic[4] = {'P', 'B', 'M', '2'};
constexpr std::size_t kPackedBmpFixedHeader = 12;
constexpr std::uint8_t kPaletteFormMagic[4] = {'P', 'F', 'M', '1'};
constexpr std::size_t kPaletteFormFixedHeader = 16;

// The filter distance of a picture's rows: the bytes of one pixel, 1 below 8 bits a pixel.
std::size_t FilterDistance(const TBmpInfo& info);

// Where the pixel rows of a BMP file lie, and their filter distance (the bytes of one pixel, 1
// below 8 bits a pixel): what packing and unpacking agree on. Checks the file as ParseBmp does.
struct TPackedRows {
  std::size_t Offset, Stride, Count, Distance;
  std::size_t End() const { return Offset + Stride * Count; }
};
TPackedRows PackedRowsOf(const std::uint8_t* bmp, std::size_t size);

// Largest BMP file that unpacking accepts: a damaged size field never asks for more memory.
constexpr std::size_t kMaxUnpackedBmp = 32u << 20;

// Whether the data starts as a packed picture does.
bool IsPackedBmp(const std::uint8_t* data, std::size_t size);

// The size of the BMP file that packed data unpacks to (checked against kMaxUnpackedBmp).
// Throws EReadError when the data is not a packed picture.
std::size_t PackedBmpSize(const std::uint8_t* data, std::size_t size);

// A stored picture whose fixed fields and BMP headers are checked: the headers as ParseBmp checks
// a whole file of the stored size, with the rows ending the file. Nothing is inflated yet. A
// packed picture's rows are a stream to inflate; a plain BMP file's lie in it as they are.
struct TPackedPicture {
  TBmpInfo Info;
  const std::uint8_t* Head = nullptr;    // the BMP bytes before the rows (Info.BitsOffset of them)
  const std::uint8_t* Stream = nullptr;  // the zlib stream of the filter bytes and the filtered rows
  std::size_t StreamSize = 0;
  const std::uint8_t* Rows = nullptr;  // a plain BMP file's rows, in place of a stream
  std::size_t Distance = 1;            // the filter distance (FilterDistance)
  std::size_t RowsSize() const { return Info.Stride * static_cast<std::size_t>(Info.Height); }
  std::size_t FileSize() const { return Info.BitsOffset + RowsSize(); }
};
// Throws EReadError naming the fault when the data is not a packed picture or its headers are
// damaged.
TPackedPicture ReadPackedPicture(const std::uint8_t* data, std::size_t size);
// A packed picture as ReadPackedPicture reads it, or a plain BMP file as ParseBmp checks it.
// Throws EReadError naming the fault.
TPackedPicture ReadStoredPicture(const std::uint8_t* data, std::size_t size);
// A palette form read for its picture (a 24-bit one, read as above): an 8-bit picture of the same
// size, its rows (a byte a pixel, padded to 4) in the form's stream, and the Adler-32 of the
// palette its entries index. Throws EReadError naming the fault when the data is not a palette
// form, or not one of a picture of this size.
struct TPaletteForm {
  TPackedPicture Rows;
  std::uint32_t PaletteCheck = 0;
};
TPaletteForm ReadPaletteForm(const TPackedPicture& picture, const std::uint8_t* data, std::size_t size);

// Receives each row once it is finished (its filter undone), in the order the file stores the rows:
// its index there and its bytes (Info.Stride of them).
using TPackedRowSink = void (*)(void* context, std::size_t index, const std::uint8_t* row);

// Inflates the rows of a packed picture into `rows` (RowsSize() bytes: the rows as the file
// stores them, e.g. a DIB section's bits) and undoes their filters there, row by row (a plain BMP
// file's rows are copied). Needs no buffer beyond zlib's window and one filter byte a row. Throws
// EReadError naming the fault for damaged data; never reads or writes out of bounds (the rows may
// be left half written).
void InflatePackedRows(const TPackedPicture& picture, std::uint8_t* rows);

// Hands each finished row of a picture to the sink, keeping only two rows of it at a time (a plain
// BMP file's rows as they lie in it): for a picture that is not stored as it is packed (a 24-bit
// picture shown with 8 bits a pixel). Throws EReadError naming the fault for damaged data,
// perhaps after rows before the fault were handed over: the receiver drops what it made of them.
void StreamPackedRows(const TPackedPicture& picture, TPackedRowSink sink, void* context);

// Unpacks into `out`, which becomes the complete BMP file. Throws EReadError naming the fault for
// damaged data; never reads or writes out of bounds.
void UnpackBmp(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
