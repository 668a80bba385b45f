// Packing pictures (PackedBmpWriter.h): used by the build's packer and by the tests, never by the
// program, which only unpacks (a library of its own, picturepacker, so that the program links no
// deflate code and no zlib).
#include <zlib.h>

#include <algorithm>
#include <string>

#include "BmpFile.h"
#include "PackedBmp.h"
#include "PackedBmpWriter.h"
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
