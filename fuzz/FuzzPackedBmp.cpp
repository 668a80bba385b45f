// Fuzz target: unpacking a stored picture (row filters and zlib). Any input must either raise
// EReadError or unpack to the BMP file that the packed form describes: its headers as they are
// stored, and rows that match zlib's inflate of the stream with PNG's filters undone as PNG
// defines them (written out plainly here). Streamed two rows at a time, the same rows arrive in
// the file's order; for a 24-bit picture each one is also mapped to a palette (made of the input's
// first bytes, so that it changes as the input does) and every pixel's entry is held against a
// search of the whole palette.
//
// An input signed "PFM1" is a palette form: it is read for a 24-bit picture of the size its fields
// give (up to 1024 x 1024) and inflated, and its rows held to zlib and the plain filters in the
// same way.
//
// An input signed "PBMz" in place of "PBM2" holds its stream's bytes uncompressed: the target
// deflates them first, so that mutations reach the filter bytes and the pixels themselves, which
// the stream's checksum keeps them from otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "BmpFile.h"
#include "PackedBmp.h"
#include "PaletteMap.h"
#include "SysUtils.h"

namespace {

// PNG's filters undone over the filter bytes and filtered rows, with zeros for bytes left of the
// first pixel and above the first row.
std::vector<std::uint8_t> Unfiltered(const std::vector<std::uint8_t>& raw, std::size_t count, std::size_t stride,
                                     std::size_t d) {
  std::vector<std::uint8_t> rows(count * stride);
  for (std::size_t r = 0; r < count; ++r) {
    std::uint8_t* row = rows.data() + r * stride;
    const std::uint8_t* prior = r ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int left = i >= d ? row[i - d] : 0, up = prior ? prior[i] : 0, corner = i >= d && prior ? prior[i - d] : 0;
      const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
      const int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      int predicted = 0;
      switch (raw[r]) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = paeth; break;
        default: __builtin_trap();  // accepted, but no filter of PNG's
      }
      row[i] = static_cast<std::uint8_t>(raw[count + r * stride + i] + predicted);
    }
  }
  return rows;
}

// The palette entry of least squared distance in red, green and blue to the pixel, the first of
// equal ones.
std::uint8_t Nearest(const std::uint8_t* quads, std::size_t entries, const std::uint8_t* bgr) {
  std::size_t best = 0;
  long bestDistance = -1;
  for (std::size_t e = 0; e < entries; ++e) {
    long distance = 0;
    for (int c = 0; c < 3; ++c) distance += long{quads[4 * e + c] - bgr[c]} * (quads[4 * e + c] - bgr[c]);
    if (bestDistance < 0 || distance < bestDistance) best = e, bestDistance = distance;
  }
  return static_cast<std::uint8_t>(best);
}

struct TStreamCheck {
  const std::uint8_t* Rows;
  std::size_t Stride, Width, Next;
  TPaletteMap* Map;  // for a 24-bit picture
  const std::uint8_t* Quads;
  std::size_t Entries;
  std::vector<std::uint8_t> Indices;

  static void Row(void* context, std::size_t index, const std::uint8_t* row) {
    auto* self = static_cast<TStreamCheck*>(context);
    if (index != self->Next++ || std::memcmp(row, self->Rows + index * self->Stride, self->Stride) != 0)
      __builtin_trap();
    if (!self->Map) return;
    self->Map->MapRow(row, self->Width, self->Indices.data());
    for (std::size_t x = 0; x < self->Width; ++x)
      if (self->Indices[x] != Nearest(self->Quads, self->Entries, row + 3 * x)) __builtin_trap();
  }
};

// A palette form (PackedBmp.h) read and inflated for a picture of its size: any outcome but a
// clear error must be the rows that zlib and the plain filters make of its stream.
int CheckPaletteForm(const std::uint8_t* data, std::size_t size) {
  const std::size_t width = Le32(data + 4), height = Le32(data + 8);
  if (width < 1 || height < 1 || width > 1024 || height > 1024) return 0;
  TPackedPicture picture;
  picture.Info.Width = static_cast<int>(width);
  picture.Info.Height = static_cast<int>(height);
  picture.Info.BitCount = 24;
  picture.Info.Stride = (3 * width + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> entries;
  try {
    const TPaletteForm form = ReadPaletteForm(picture, data, size);
    entries.resize(form.Rows.RowsSize());
    InflatePackedRows(form.Rows, entries.data());
  } catch (const EReadError&) {
    return 0;
  }
  const std::size_t stride = (width + 3) & ~std::size_t{3};
  if (entries.size() != stride * height) __builtin_trap();
  std::vector<std::uint8_t> raw(height + height * stride + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = const_cast<Bytef*>(data + kPaletteFormFixedHeader);
  z.avail_in = static_cast<uInt>(size - kPaletteFormFixedHeader);
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  const int status = inflate(&z, Z_FINISH);
  const bool whole = status == Z_STREAM_END && z.avail_in == 0 && z.total_out == raw.size() - 1;
  inflateEnd(&z);
  if (!whole || Unfiltered(raw, height, stride, 1) != entries) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= kPaletteFormFixedHeader && std::memcmp(data, kPaletteFormMagic, 4) == 0)
    return CheckPaletteForm(data, size);
  std::vector<std::uint8_t> deflated;
  if (size >= kPackedBmpFixedHeader && std::memcmp(data, "PBMz", 4) == 0) {
    const std::size_t fields = kPackedBmpFixedHeader + std::min<std::size_t>(Le32(data + 8), size - kPackedBmpFixedHeader);
    uLongf streamSize = compressBound(static_cast<uLong>(size - fields));
    deflated.assign(data, data + fields);
    deflated[3] = '2';
    deflated.resize(fields + streamSize);
    if (compress2(deflated.data() + fields, &streamSize, data + fields, static_cast<uLong>(size - fields), 6) != Z_OK)
      std::abort();
    deflated.resize(fields + streamSize);
    data = deflated.data();
    size = deflated.size();
  }
  std::vector<std::uint8_t> bmp;
  try {
    UnpackBmp(data, size, bmp);
  } catch (const EReadError&) {
    return 0;
  }
  if (bmp.size() > kMaxUnpackedBmp) __builtin_trap();
  const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());  // throws, and so fails, for a file it refuses
  // The packed form's fields, read here: the headers as they are stored, then the zlib stream.
  const std::size_t fields = kPackedBmpFixedHeader;
  const std::size_t head = Le32(data + 8);
  const std::size_t streamSize = size - fields - head;
  if (info.BitsOffset != head || std::memcmp(bmp.data(), data + fields, head) != 0) __builtin_trap();
  const std::size_t count = static_cast<std::size_t>(info.Height), stride = info.Stride;
  std::vector<std::uint8_t> raw(count + count * stride + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = const_cast<Bytef*>(data + fields + head);
  z.avail_in = static_cast<uInt>(streamSize);
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  const int status = inflate(&z, Z_FINISH);
  const bool whole = status == Z_STREAM_END && z.avail_in == 0 && z.total_out == raw.size() - 1;
  inflateEnd(&z);
  if (!whole) __builtin_trap();
  const std::size_t d = info.BitCount >= 8 ? static_cast<std::size_t>(info.BitCount / 8) : 1;
  const std::vector<std::uint8_t> rows = Unfiltered(raw, count, stride, d);
  if (std::memcmp(rows.data(), bmp.data() + head, rows.size()) != 0) __builtin_trap();

  const std::size_t entries = std::min<std::size_t>(256, (fields + head) / 4);
  TPaletteMap map(data, entries);
  const std::size_t width = static_cast<std::size_t>(info.Width);
  TStreamCheck check{rows.data(), stride, width, 0, info.BitCount == 24 ? &map : nullptr, data, entries,
                     std::vector<std::uint8_t>(width)};
  const TPackedPicture picture = ReadPackedPicture(data, size);
  StreamPackedRows(picture, TStreamCheck::Row, &check);
  if (check.Next != count) __builtin_trap();
  return 0;
}
