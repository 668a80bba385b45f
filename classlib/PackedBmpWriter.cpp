// Packing pictures (PackedBmpWriter.h): used by the build's packer and by the tests, never by the
// program, which only unpacks (a library of its own, picturepacker, so that the program links no
// deflate code and no zlib).
#include <zlib.h>

#include <algorithm>
#include <string>

#include "Adler32.h"
#include "BmpFile.h"
#include "PackedBmp.h"
#include "PackedBmpWriter.h"
#include "PaletteMap.h"
#include "SysUtils.h"

namespace {

// The filters the packer chooses among: none, sub and up. Average and Paeth are read back too,
// but cost several times as much to undo at load, and on this program's pictures they pack no
// smaller (measured: slightly larger).
constexpr int kPackFilters = 3;

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One row filtered with the given filter into `out`.
void Filter(int filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::size_t d,
            std::uint8_t* out) {
  for (std::size_t i = 0; i < n; ++i) {
    const int left = i >= d ? row[i - d] : 0, up = prior ? prior[i] : 0;
    const int corner = i >= d && prior ? prior[i - d] : 0;
    int predicted = 0;
    switch (filter) {
      case 1: predicted = left; break;
      case 2: predicted = up; break;
      case 3: predicted = (left + up) >> 1; break;
      case 4: predicted = Paeth(left, up, corner); break;
    }
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
    throw EReadError("Cannot deflate a picture");
  out.resize(size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> PackBmp(const std::uint8_t* bmp, std::size_t size, int level) {
  const TPackedRows rows = PackedRowsOf(bmp, size);
  if (rows.End() != size) throw EReadError("Bad picture: bytes after the pixel rows");
  if (size > kMaxUnpackedBmp) throw EReadError("Bad picture: too large to pack");
  // Each row takes, among kPackFilters, the filter whose output has the smallest sum of absolute
  // values (as signed bytes), PNG's usual choice.
  std::vector<std::uint8_t> stream(rows.Stride * rows.Count + rows.Count);
  std::vector<std::uint8_t> candidate(rows.Stride);
  const std::uint8_t* base = bmp + rows.Offset;
  for (std::size_t r = 0; r < rows.Count; ++r) {
    const std::uint8_t* row = base + r * rows.Stride;
    const std::uint8_t* prior = r ? row - rows.Stride : nullptr;
    long best = -1;
    for (int f = 0; f < kPackFilters; ++f) {
      Filter(f, row, prior, rows.Stride, rows.Distance, candidate.data());
      long cost = 0;
      for (std::uint8_t b : candidate) cost += b < 128 ? b : 256 - b;
      if (best < 0 || cost < best) {
        best = cost;
        std::copy(candidate.begin(), candidate.end(),
                  stream.begin() + static_cast<std::ptrdiff_t>(rows.Count + r * rows.Stride));
        stream[r] = static_cast<std::uint8_t>(f);
      }
    }
  }
  std::vector<std::uint8_t> out(kPackedBmpMagic, kPackedBmpMagic + 4);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(rows.Offset));
  out.insert(out.end(), bmp, bmp + rows.Offset);
  const std::vector<std::uint8_t> deflated = Deflate(stream, level);
  out.insert(out.end(), deflated.begin(), deflated.end());
  return out;
}

std::vector<std::uint8_t> PackPaletteForm(const std::uint8_t* bmp, std::size_t size, const std::uint8_t* palette,
                                          std::size_t entries, int level) {
  const TBmpInfo info = ParseBmp(bmp, size);
  if (info.BitCount != 24)
    throw EReadError("Bad picture: a palette form is made of a 24-bit picture, not of " +
                     std::to_string(info.BitCount) + " bits a pixel");
  if (entries < 1 || entries > 256) throw EReadError("Bad palette: " + std::to_string(entries) + " entries");
  // The palette form as an 8-bit BMP file of its own, packed as any other: its stream is the form's.
  const std::size_t stride = (static_cast<std::size_t>(info.Width) + 3) & ~std::size_t{3};
  const std::size_t head = 14 + 40 + 4 * entries;
  std::vector<std::uint8_t> form(bmp, bmp + 14 + 40);
  form.resize(head + stride * static_cast<std::size_t>(info.Height));
  auto put = [&form](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) form[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(2, static_cast<std::uint32_t>(form.size()));
  put(10, static_cast<std::uint32_t>(head));
  put(14, 40);
  form[28] = 8, form[29] = 0;
  put(30, 0), put(34, 0), put(46, static_cast<std::uint32_t>(entries)), put(50, 0);
  std::copy(palette, palette + 4 * entries, form.begin() + 54);
  TPaletteMap map(palette, entries);
  for (int r = 0; r < info.Height; ++r)
    map.MapRow(bmp + info.BitsOffset + static_cast<std::size_t>(r) * info.Stride, static_cast<std::size_t>(info.Width),
               form.data() + head + static_cast<std::size_t>(r) * stride);
  const std::vector<std::uint8_t> formPacked = PackBmp(form.data(), form.size(), level);
  const TPackedPicture rows = ReadPackedPicture(formPacked.data(), formPacked.size());
  std::vector<std::uint8_t> out(kPaletteFormMagic, kPaletteFormMagic + 4);
  Put32(out, static_cast<std::uint32_t>(info.Width));
  Put32(out, static_cast<std::uint32_t>(info.Height));
  Put32(out, Adler32(1, palette, 4 * entries));
  out.insert(out.end(), rows.Stream, rows.Stream + rows.StreamSize);
  return out;
}
