// A 24-bit picture packed with its palette form: the picture unpacks as it was, every pixel of the
// form is the entry that a search of the whole palette finds (the least squared distance, the first
// of equal ones), and a damaged form is a clear error that leaves the 24-bit rows readable.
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

TEST_P(PaletteFormOfAPicture, UnpacksAsItWasAndHoldsTheNearestEntryOfEveryPixel) {
  const std::vector<std::uint8_t> palette = TestPalette();
  const std::vector<std::uint8_t> bmp = TestPicture(GetParam());
  const std::vector<std::uint8_t> packed =
      PackBmpWithPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4);
  std::vector<std::uint8_t> back;
  UnpackBmp(packed.data(), packed.size(), back);
  EXPECT_EQ(back, bmp) << "the 24-bit rows";
  const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
  ASSERT_NE(picture.PaletteStream, nullptr);
  EXPECT_EQ(picture.PaletteCheck, Adler32(1, palette.data(), palette.size()));
  const TPackedPicture form = PaletteForm(picture);
  EXPECT_EQ(form.Info.Stride, (static_cast<std::size_t>(GetParam().Width) + 3) / 4 * 4);
  std::vector<std::uint8_t> entries(form.RowsSize());
  InflatePackedRows(form, entries.data());
  int wrong = 0;
  for (int r = 0; r < picture.Info.Height; ++r)
    for (int x = 0; x < picture.Info.Width; ++x) {
      const std::uint8_t* p = bmp.data() + picture.Info.BitsOffset + static_cast<std::size_t>(r) * picture.Info.Stride + 3 * x;
      wrong += entries[static_cast<std::size_t>(r) * form.Info.Stride + x] != FullSearch(palette, p[2], p[1], p[0]);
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
    const std::vector<std::uint8_t> packed =
        PackBmpWithPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4);
    EXPECT_EQ(packed, PackBmp(bmp.data(), bmp.size())) << bits << " bits a pixel";
    EXPECT_EQ(ReadPackedPicture(packed.data(), packed.size()).PaletteStream, nullptr);
  }
}

// --- damaged palette forms ----------------------------------------------------------------------

namespace {

const std::vector<std::uint8_t> kPalette = TestPalette();
const std::vector<std::uint8_t> kBmp = TestPicture({"small", 9, 5, false});
const std::vector<std::uint8_t> kPackedWithForm =
    PackBmpWithPaletteForm(kBmp.data(), kBmp.size(), kPalette.data(), kPalette.size() / 4);
// Where the palette form's stream starts (20 + n + m).
const std::size_t kFormAt = kPackedBmpPaletteFixedHeader + Le32(kPackedWithForm.data() + 8) +
                            Le32(kPackedWithForm.data() + 12);

struct TFormDamage {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Make;
  const char* Expected;  // what reading the palette form says
  bool RowsReadable;     // whether the 24-bit rows still unpack
};

class DamagedPaletteForm : public testing::TestWithParam<TFormDamage> {};

std::vector<std::uint8_t> Changed(std::function<void(std::vector<std::uint8_t>&)> change) {
  std::vector<std::uint8_t> d = kPackedWithForm;
  change(d);
  return d;
}

// A picture packed without a palette form, given the fields of one: its stream is the first.
std::vector<std::uint8_t> WithFormFields(const std::vector<std::uint8_t>& bmp) {
  const std::vector<std::uint8_t> packed = PackBmp(bmp.data(), bmp.size());
  std::vector<std::uint8_t> d(kPackedBmpPaletteMagic, kPackedBmpPaletteMagic + 4);
  d.resize(kPackedBmpPaletteFixedHeader);
  Put32(d, 4, Le32(packed.data() + 4));
  Put32(d, 8, Le32(packed.data() + 8));
  Put32(d, 12, static_cast<std::uint32_t>(packed.size() - kPackedBmpFixedHeader - Le32(packed.data() + 8)));
  d.insert(d.end(), packed.begin() + kPackedBmpFixedHeader, packed.end());
  return d;
}

}  // namespace

TEST_P(DamagedPaletteForm, IsAClearError) {
  const std::vector<std::uint8_t> data = GetParam().Make();
  ExpectReadError(
      [&] {
        const TPackedPicture form = PaletteForm(ReadPackedPicture(data.data(), data.size()));
        std::vector<std::uint8_t> entries(form.RowsSize());
        InflatePackedRows(form, entries.data());
      },
      GetParam().Expected);
  if (GetParam().RowsReadable) {
    std::vector<std::uint8_t> back;
    UnpackBmp(data.data(), data.size(), back);
    EXPECT_EQ(back, kBmp) << "the 24-bit rows, which a true-colour screen reads alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPaletteForm,
    testing::Values(
        TFormDamage{"cut_short",
                    [] { return std::vector<std::uint8_t>(kPackedWithForm.begin(), kPackedWithForm.end() - 6); },
                    "data cut short", true},
        TFormDamage{"missing", [] { return std::vector<std::uint8_t>(kPackedWithForm.begin(),
                                                                        kPackedWithForm.begin() +
                                                                            static_cast<std::ptrdiff_t>(kFormAt)); },
                    "data cut short", true},
        TFormDamage{"checksum_wrong", [] { return Changed([](auto& d) { d.back() ^= 1; }); },
                    "damaged compressed data", true},
        TFormDamage{"bytes_after_it", [] { return Changed([](auto& d) { d.push_back(0); }); },
                    "1 bytes after the compressed data", true},
        TFormDamage{"first_stream_past_the_end",
                    [] { return Changed([](auto& d) { Put32(d, 12, static_cast<std::uint32_t>(d.size())); }); },
                    "data cut short: the rows' stream of", false},
        TFormDamage{"for_an_8_bit_picture", [] { return WithFormFields(BlankBmp(9, 5, 8)); },
                    "a palette form for a picture of 8 bits a pixel", false}),
    CaseName());
