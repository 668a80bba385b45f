#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"
#include "TestBmp.h"

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "PackedBmp.h"
#include "PackedBmpWriter.h"
#include "SysUtils.h"

namespace {

// A bottom-up BMP of the given size and depth whose pixels mix smooth runs, edges and noise, so
// that packing picks every filter somewhere. 8 bits and fewer get a colour table.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits) {
  std::vector<std::uint8_t> b = BlankBmp(width, height, bits);
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t offset = b.size() - stride * height;
  for (size_t i = 54; i < offset; ++i) b[i] = static_cast<std::uint8_t>(i * 37);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (size_t x = 0; x < stride; ++x) {
      noise = noise * 1103515245 + 12345;
      std::uint8_t v;
      if (y < height / 3) v = static_cast<std::uint8_t>(x / 3 + y);     // smooth
      else if (y < 2 * height / 3) v = (x / 7 + y / 5) % 2 ? 200 : 20;  // edges
      else v = static_cast<std::uint8_t>(noise >> 16);                  // noise
      b[offset + y * stride + x] = v;
    }
  return b;
}

std::vector<std::uint8_t> Unpack(const std::vector<std::uint8_t>& packed) {
  std::vector<std::uint8_t> out;
  UnpackBmp(packed.data(), packed.size(), out);
  return out;
}

// The BMP file that a packed picture's headers and its rows as StreamPackedRows hands them over
// make, checking that they arrive in the file's order.
std::vector<std::uint8_t> Streamed(const std::vector<std::uint8_t>& packed) {
  const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
  std::vector<std::uint8_t> file(picture.Head, picture.Head + picture.Info.BitsOffset);
  struct TCollect {
    std::vector<std::uint8_t>* Out;
    std::size_t Stride, Next;
    static void Row(void* context, std::size_t index, const std::uint8_t* row) {
      auto* self = static_cast<TCollect*>(context);
      EXPECT_EQ(index, self->Next++);
      self->Out->insert(self->Out->end(), row, row + self->Stride);
    }
  } collect{&file, picture.Info.Stride, 0};
  StreamPackedRows(picture, TCollect::Row, &collect);
  return file;
}

struct TRoundTrip {
  const char* Name;
  int Width, Height, Bits;
};

class PackedBmpRoundTrip : public testing::TestWithParam<TRoundTrip> {};

}  // namespace

TEST_P(PackedBmpRoundTrip, UnpacksToTheSameBytesAndIsSmaller) {
  const auto bmp = MakeBmp(GetParam().Width, GetParam().Height, GetParam().Bits);
  const auto packed = PackBmp(bmp.data(), bmp.size());
  EXPECT_TRUE(IsPackedBmp(packed.data(), packed.size()));
  EXPECT_EQ(PackedBmpSize(packed.data(), packed.size()), bmp.size());
  if (bmp.size() > 1000) {  // tiny ones may not shrink
    EXPECT_LT(packed.size(), bmp.size());
  }
  EXPECT_EQ(Unpack(packed), bmp);

  // Streamed two rows at a time, the rows arrive in the file's order, each as the file has it.
  EXPECT_EQ(Streamed(packed), bmp);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackedBmpRoundTrip,
                         testing::Values(TRoundTrip{"glyph_24_bits_padded_rows", 73, 73, 24},
                                         TRoundTrip{"wide_24_bits", 600, 45, 24}, TRoundTrip{"one_row", 31, 1, 24},
                                         TRoundTrip{"one_column", 1, 40, 24}, TRoundTrip{"bits_32", 17, 9, 32},
                                         TRoundTrip{"palette_8_bits", 33, 21, 8},
                                         TRoundTrip{"palette_4_bits", 35, 12, 4},
                                         TRoundTrip{"palette_1_bit", 70, 11, 1}),
                         CaseName());

TEST(PackedBmp, PlainBmpIsNotPacked) {
  const auto bmp = MakeBmp(4, 4, 24);
  EXPECT_FALSE(IsPackedBmp(bmp.data(), bmp.size()));
  EXPECT_THROW(PackedBmpSize(bmp.data(), bmp.size()), EReadError);
}

TEST(PackedBmp, PackingRefusesWhatItCannotGiveBackExactly) {
  auto bmp = MakeBmp(5, 5, 24);
  bmp.push_back(0);  // a byte after the rows
  EXPECT_THROW(PackBmp(bmp.data(), bmp.size()), EReadError);
  bmp.resize(40);
  EXPECT_THROW(PackBmp(bmp.data(), bmp.size()), EReadError);
}

// --- damaged packed data ------------------------------------------------------------------------

namespace {

// Packed data put together by hand: the BMP's size and headers (colour table included) and a
// zlib stream of `stream`.
std::vector<std::uint8_t> HandPacked(const std::vector<std::uint8_t>& bmp, const std::vector<std::uint8_t>& stream) {
  const std::size_t head = ParseBmp(bmp.data(), bmp.size()).BitsOffset;
  std::vector<std::uint8_t> out(kPackedBmpFixedHeader);
  std::copy(kPackedBmpMagic, kPackedBmpMagic + 4, out.begin());
  Put32(out, 4, static_cast<std::uint32_t>(bmp.size()));
  Put32(out, 8, static_cast<std::uint32_t>(head));
  out.insert(out.end(), bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(head));
  uLongf size = compressBound(static_cast<uLong>(stream.size()));
  std::vector<std::uint8_t> z(size);
  compress2(z.data(), &size, stream.data(), static_cast<uLong>(stream.size()), 9);
  out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
  return out;
}

// The filter bytes and filtered rows of a BMP's pixels, one filter a row, filtered here as PNG
// defines its filters: each byte less its prediction from the byte a pixel to the left (`left`),
// the byte above (`up`) and the one above that left (`corner`), where a byte left of the first
// pixel or above the first row counts as zero.
std::vector<std::uint8_t> PngFiltered(const std::vector<std::uint8_t>& bmp, const std::vector<std::uint8_t>& filters) {
  const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
  const std::size_t stride = info.Stride, d = info.BitCount >= 8 ? info.BitCount / 8 : 1;
  std::vector<std::uint8_t> stream(filters);
  for (std::size_t r = 0; r < filters.size(); ++r) {
    const std::uint8_t* row = bmp.data() + info.BitsOffset + r * stride;
    const std::uint8_t* prior = r ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int left = i >= d ? row[i - d] : 0, up = prior ? prior[i] : 0, corner = i >= d && prior ? prior[i - d] : 0;
      const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
      const int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      const int predicted[5] = {0, left, up, (left + up) / 2, paeth};
      stream.push_back(static_cast<std::uint8_t>(row[i] - predicted[filters[r]]));
    }
  }
  return stream;
}

// The three filter bytes of a 5 x 3, 24-bit picture, then its rows: bytes of 9 (16 a row).
std::vector<std::uint8_t> FiltersAndRows(std::uint8_t lastFilter) {
  std::vector<std::uint8_t> s{0, 1, lastFilter};
  s.insert(s.end(), 16 * 3, 9);
  return s;
}

struct TDamage {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Make;
  const char* Expected;
};

class PackedBmpDamage : public testing::TestWithParam<TDamage> {};

const std::vector<std::uint8_t> kSmall = MakeBmp(5, 3, 24);
const std::vector<std::uint8_t> kPacked = PackBmp(kSmall.data(), kSmall.size());

}  // namespace

TEST_P(PackedBmpDamage, IsAClearErrorAndNoCrash) {
  const auto data = GetParam().Make();
  std::vector<std::uint8_t> out;
  ExpectReadError([&] { UnpackBmp(data.data(), data.size(), out); }, GetParam().Expected);
  // Streamed, the same error; the rows handed over before it are whole ones of the picture.
  int rowsHanded = 0;
  ExpectReadError(
      [&] {
        StreamPackedRows(ReadPackedPicture(data.data(), data.size()),
                         [](void* context, std::size_t, const std::uint8_t*) { ++*static_cast<int*>(context); }, &rowsHanded);
      },
      GetParam().Expected);
  EXPECT_LE(rowsHanded, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedBmpDamage,
    testing::Values(
        TDamage{"signature_of_the_earlier_form",  // whose filter bytes followed the rows
                [] {
                  auto d = kPacked;
                  d[3] = '1';
                  return d;
                },
                "no PBM2 signature"},
        TDamage{"shorter_than_its_header",
                [] { return std::vector<std::uint8_t>(kPacked.begin(), kPacked.begin() + 9); }, "no PBM2 signature"},
        TDamage{"gigantic_size",
                [] {
                  auto d = kPacked;
                  Put32(d, 4, 0xFFFFFFF0u);
                  return d;
                },
                "more than the"},
        TDamage{"header_past_the_end",
                [] {
                  auto d = kPacked;
                  Put32(d, 8, 5000);
                  return d;
                },
                "header of 5000 bytes does not fit"},
        TDamage{"size_disagrees_with_the_rows",
                [] {
                  auto d = kPacked;
                  Put32(d, 4, static_cast<std::uint32_t>(kSmall.size() + 16));
                  return d;
                },
                "the rows do not end the picture"},
        TDamage{"damaged_bmp_header",
                [] {
                  auto d = kPacked;
                  d[12] = 'X';
                  return d;
                },
                "no BMP signature"},
        TDamage{"stream_cut_short",
                [] {
                  auto d = kPacked;
                  d.erase(d.end() - 6, d.end());
                  return d;
                },
                "Bad packed picture"},
        TDamage{"bytes_after_the_stream",
                [] {
                  auto d = kPacked;
                  d.push_back(0);
                  return d;
                },
                "1 bytes after the compressed data"},
        TDamage{"garbage_instead_of_zlib",
                [] {
                  auto d = kPacked;
                  for (size_t i = 66; i < d.size(); ++i) d[i] = 0xA5;
                  return d;
                },
                "damaged compressed data"},
        TDamage{"too_few_pixels",
                [] {
                  auto s = FiltersAndRows(0);
                  s.erase(s.begin() + 20, s.end());
                  return HandPacked(kSmall, s);
                },
                "data cut short"},
        TDamage{"too_many_pixels",
                [] {
                  auto s = FiltersAndRows(0);
                  s.push_back(1);
                  return HandPacked(kSmall, s);
                },
                "more data than the picture holds"},
        TDamage{"unknown_filter", [] { return HandPacked(kSmall, FiltersAndRows(5)); }, "unknown filter 5 on row 2"}),
    CaseName());

TEST(PackedBmp, HandPackedRowsUnpackThroughTheirFilters) {
  // The control case of the hand-made damage: the same stream with valid filters unpacks.
  const auto data = HandPacked(kSmall, FiltersAndRows(2));
  const auto out = Unpack(data);
  ASSERT_EQ(out.size(), kSmall.size());
  const TBmpInfo info = ParseBmp(out.data(), out.size());
  // Row 0 none: 9s; row 1 sub: 9, 9, 9, then running sums; row 2 up: row 1 plus 9.
  EXPECT_EQ(out[info.BitsOffset + 0], 9);
  EXPECT_EQ(out[info.BitsOffset + 16 + 3], 18);
  EXPECT_EQ(out[info.BitsOffset + 32 + 3], 27);
}

TEST(PackedBmp, AverageAndPaethRowsUnpackToo) {
  // The packer chooses among none, sub and up, but the format has all five of PNG's filters;
  // a picture packed elsewhere may use average and Paeth. Rows of 9s, filters none, average,
  // Paeth (three bytes a pixel):
  std::vector<std::uint8_t> stream{0, 3, 4};
  stream.insert(stream.end(), 16 * 3, 9);
  const auto out = Unpack(HandPacked(kSmall, stream));
  const TBmpInfo info = ParseBmp(out.data(), out.size());
  const std::uint8_t* rows = out.data() + info.BitsOffset;
  // Average: 9 + (left + up) / 2, with no left neighbour in the first pixel.
  EXPECT_EQ(rows[16 + 0], 9 + (0 + 9) / 2);
  EXPECT_EQ(rows[16 + 3], 9 + (13 + 9) / 2);
  // Paeth: the byte above with no left neighbour; then the neighbour nearest to left + up - upper left.
  EXPECT_EQ(rows[32 + 0], 9 + 13);
  EXPECT_EQ(rows[32 + 3], 9 + 22);  // left 22, up 20, upper left 13: left is nearest to 29
}

TEST(PackedBmp, EveryFilterIsUndoneOnRowsThatArriveInPieces) {
  // Rows of 15,000 bytes reach the unpacking in pieces cut wherever the decoder hands its output
  // over, so each filter is undone from the middle of a row too. Row r has filter r % 5, applied
  // here as PNG defines it.
  const auto bmp = MakeBmp(5000, 10, 24);
  EXPECT_EQ(Unpack(HandPacked(bmp, PngFiltered(bmp, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}))), bmp);
}

namespace {

struct TFirstRow {
  std::string Name;
  int Bits;
  std::uint8_t Filter;
};

std::vector<TFirstRow> FirstRowCases() {
  const char* const names[5] = {"none", "sub", "up", "average", "paeth"};
  std::vector<TFirstRow> rows;
  for (int bits : {1, 4, 8, 24, 32})
    for (std::uint8_t filter = 0; filter < 5; ++filter)
      rows.push_back({"bits_" + std::to_string(bits) + "_" + names[filter], bits, filter});
  return rows;
}

class PackedBmpFirstRow : public testing::TestWithParam<TFirstRow> {};

}  // namespace

TEST_P(PackedBmpFirstRow, TakesTheRowAboveAsZeros) {
  // The packer never starts with up, average or Paeth, but the format allows every filter on
  // every row, the first one too, whose row above is all zeros in PNG's definition. Each row of
  // the picture has the case's filter. Rows of 37 pixels are 8 to 148 bytes: up's word loop runs
  // at every size, and the bytes after it where a row is no whole number of 8-byte words.
  const auto bmp = MakeBmp(37, 4, GetParam().Bits);
  const auto packed = HandPacked(bmp, PngFiltered(bmp, std::vector<std::uint8_t>(4, GetParam().Filter)));
  EXPECT_EQ(Unpack(packed), bmp);
  // Streamed two rows at a time, as a 24-bit picture is on its way to a palette-based screen.
  EXPECT_EQ(Streamed(packed), bmp);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackedBmpFirstRow, testing::ValuesIn(FirstRowCases()), CaseName());
