// A 24-bit picture's palette form, stored apart from the packed picture: every pixel of the form is
// the entry that a search of the whole palette finds (the least squared distance, the first of
// equal ones), and a damaged form, or one of another picture, is a clear error.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"
#include "TestBmp.h"

#include <functional>
#include <string>
#include <vector>

#include "Adler32.h"
#include "BmpFile.h"
#include "PackedBmp.h"
#include "PackedBmpWriter.h"

namespace {

// 40 entries over the colour cube, then two given twice (the later copy never nearest), and two
// entries 20 apart on the red axis: the colour midway between them is as near to both.
std::vector<std::uint8_t> TestPalette() {
  std::vector<std::uint8_t> p;
  for (int i = 0; i < 40; ++i)
    p.insert(p.end(), {static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(i * 97),
                       static_cast<std::uint8_t>(i * 29), 0});
  p.insert(p.end(), {p[4], p[5], p[6], 0, p[8], p[9], p[10], 0});
  p.insert(p.end(), {0, 0, 100, 0, 0, 0, 120, 0});
  return p;
}

// The entry nearest to a colour by a search of the whole palette, the first of equal ones.
std::uint8_t FullSearch(const std::vector<std::uint8_t>& palette, int r, int g, int b) {
  int best = 0, bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size() / 4; ++i) {
    const int db = palette[4 * i] - b, dg = palette[4 * i + 1] - g, dr = palette[4 * i + 2] - r;
    if (dr * dr + dg * dg + db * db < bestDistance) bestDistance = dr * dr + dg * dg + db * db, best = static_cast<int>(i);
  }
  return static_cast<std::uint8_t>(best);
}

struct TFormCase {
  const char* Name;
  int Width, Height;
  bool TopDown;
};

class PaletteFormOfAPicture : public testing::TestWithParam<TFormCase> {};

// Seeded colours, and in every row a run of the colours that lie as near to two entries: the
// midway colour of the pair, and the entries given twice.
std::vector<std::uint8_t> TestPicture(const TFormCase& c) {
  std::vector<std::uint8_t> bmp = BlankBmp(c.Width, c.Height, 24);
  if (c.TopDown) Put32(bmp, 22, static_cast<std::uint32_t>(-c.Height));
  const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
  std::uint32_t seed = 37;
  const std::uint8_t ties[][3] = {{0, 0, 110}, {53, 97, 29}, {106, 194, 58}, {0, 0, 100}};
  for (int r = 0; r < c.Height; ++r)
    for (int x = 0; x < c.Width; ++x) {
      std::uint8_t* p = bmp.data() + info.BitsOffset + static_cast<std::size_t>(r) * info.Stride + 3 * x;
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245 + 12345;
        p[k] = x % 8 < 4 ? ties[x % 4][k] : static_cast<std::uint8_t>(seed >> 16);
      }
    }
  return bmp;
}

}  // namespace

TEST_P(PaletteFormOfAPicture, HoldsTheNearestEntryOfEveryPixel) {
  const std::vector<std::uint8_t> palette = TestPalette();
  const std::vector<std::uint8_t> bmp = TestPicture(GetParam());
  const std::vector<std::uint8_t> packed = PackBmp(bmp.data(), bmp.size());
  const std::vector<std::uint8_t> stored = PackPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4);
  const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
  const TPaletteForm form = ReadPaletteForm(picture, stored.data(), stored.size());
  EXPECT_EQ(form.PaletteCheck, Adler32(1, palette.data(), palette.size()));
  EXPECT_EQ(form.Rows.Info.Stride, (static_cast<std::size_t>(GetParam().Width) + 3) / 4 * 4);
  std::vector<std::uint8_t> entries(form.Rows.RowsSize());
  InflatePackedRows(form.Rows, entries.data());
  int wrong = 0;
  for (int r = 0; r < picture.Info.Height; ++r)
    for (int x = 0; x < picture.Info.Width; ++x) {
      const std::uint8_t* p = bmp.data() + picture.Info.BitsOffset + static_cast<std::size_t>(r) * picture.Info.Stride + 3 * x;
      wrong += entries[static_cast<std::size_t>(r) * form.Rows.Info.Stride + x] != FullSearch(palette, p[2], p[1], p[0]);
    }
  EXPECT_EQ(wrong, 0) << "pixels of the palette form that are not the nearest entry, the first of equal ones";
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteFormOfAPicture,
                         testing::Values(TFormCase{"glyph_rows_padded", 73, 73, false},
                                         TFormCase{"wide", 600, 45, false}, TFormCase{"one_column", 1, 40, false},
                                         TFormCase{"one_row", 31, 1, false}, TFormCase{"top_down", 30, 7, true}),
                         CaseName());

TEST(PaletteForm, IsMadeOnlyForA24BitPicture) {
  const std::vector<std::uint8_t> palette = TestPalette();
  for (const int bits : {8, 32}) {
    const std::vector<std::uint8_t> bmp = BlankBmp(9, 5, bits);
    ExpectReadError([&] { PackPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4); },
                    "a palette form is made of a 24-bit picture, not of " + std::to_string(bits) + " bits a pixel");
  }
}

// --- damaged palette forms ----------------------------------------------------------------------

namespace {

const std::vector<std::uint8_t> kPalette = TestPalette();
const std::vector<std::uint8_t> kBmp = TestPicture({"small", 9, 5, false});
const std::vector<std::uint8_t> kPacked = PackBmp(kBmp.data(), kBmp.size());
const std::vector<std::uint8_t> kForm = PackPaletteForm(kBmp.data(), kBmp.size(), kPalette.data(), kPalette.size() / 4);

struct TFormDamage {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Picture;  // the packed picture the form is read for
  std::function<std::vector<std::uint8_t>()> Form;
  const char* Expected;  // what reading the palette form says
};

class DamagedPaletteForm : public testing::TestWithParam<TFormDamage> {};

std::vector<std::uint8_t> Changed(std::function<void(std::vector<std::uint8_t>&)> change) {
  std::vector<std::uint8_t> d = kForm;
  change(d);
  return d;
}

std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& bmp) { return PackBmp(bmp.data(), bmp.size()); }

}  // namespace

TEST_P(DamagedPaletteForm, IsAClearError) {
  const std::vector<std::uint8_t> packed = GetParam().Picture(), data = GetParam().Form();
  const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
  ExpectReadError(
      [&] {
        const TPaletteForm form = ReadPaletteForm(picture, data.data(), data.size());
        std::vector<std::uint8_t> entries(form.Rows.RowsSize());
        InflatePackedRows(form.Rows, entries.data());
      },
      GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPaletteForm,
    testing::Values(
        TFormDamage{"cut_short", [] { return kPacked; },
                    [] { return std::vector<std::uint8_t>(kForm.begin(), kForm.end() - 6); }, "data cut short"},
        TFormDamage{"stream_missing", [] { return kPacked; },
                    [] { return std::vector<std::uint8_t>(kForm.begin(), kForm.begin() + static_cast<std::ptrdiff_t>(kPaletteFormFixedHeader)); },
                    "data cut short"},
        TFormDamage{"fields_cut_short", [] { return kPacked; },
                    [] { return std::vector<std::uint8_t>(kForm.begin(), kForm.begin() + static_cast<std::ptrdiff_t>(kPaletteFormFixedHeader) - 1); },
                    "no PFM1 signature on the palette form"},
        TFormDamage{"no_signature", [] { return kPacked; }, [] { return Changed([](auto& d) { d[3] = '2'; }); },
                    "no PFM1 signature on the palette form"},
        TFormDamage{"checksum_wrong", [] { return kPacked; }, [] { return Changed([](auto& d) { d.back() ^= 1; }); },
                    "damaged compressed data"},
        TFormDamage{"bytes_after_it", [] { return kPacked; }, [] { return Changed([](auto& d) { d.push_back(0); }); },
                    "1 bytes after the compressed data"},
        TFormDamage{"of_a_wider_picture", [] { return Packed(TestPicture({"wider", 10, 5, false})); },
                    [] { return kForm; }, "a palette form of 9 x 5 for a picture of 10 x 5"},
        TFormDamage{"of_a_shorter_picture", [] { return Packed(TestPicture({"shorter", 9, 4, false})); },
                    [] { return kForm; }, "a palette form of 9 x 5 for a picture of 9 x 4"},
        TFormDamage{"for_an_8_bit_picture", [] { return Packed(BlankBmp(9, 5, 8)); }, [] { return kForm; },
                    "a palette form for a picture of 8 bits a pixel"}),
    CaseName());
