// The pictures on a palette-based screen: the palette that the build made for them, and each
// picture as the program loads it there, an 8-bit picture of that palette whose every pixel is the
// entry nearest to the 24-bit original's colour.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "Forms.h"
#include "PackedBmp.h"
#include "PackedBmpWriter.h"
#include "PaletteMap.h"
#include "PictureIndices.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

// Name becomes the test's suffix through CaseName; File is the resource name of the packed
// picture, and with "RAW_" in front the name of its plain 24-bit original.
struct TPictureCase {
  const char* Name;
  const char* File;
};

// Serves both as the parameters of PictureAt256Colours and as the list that the PicturePalette
// tests walk. The check for unused entries holds only over the whole list: an entry may be there
// for one picture alone.
constexpr TPictureCase kPictures[] = {
    {"background", "background.bmp"},     {"glyph_install", "glyph-install.bmp"}, {"glyph_run", "glyph-run.bmp"},
    {"glyph_playcd", "glyph-playcd.bmp"}, {"glyph_exit", "glyph-exit.bmp"},       {"glyph_mtrop", "glyph-mtrop.bmp"}};

class PictureAt256Colours : public testing::TestWithParam<TPictureCase> {};

}  // namespace

// Loads each picture for a palette-based screen, marks each entry that a pixel shows, and then
// looks for entries left unmarked.
TEST(PicturePalette, HasAtMost236EntriesEachUsedByAPicture) {
  const std::span<const std::uint8_t> palette = PicturePalette();
  const std::size_t count = palette.size() / 4;
  ASSERT_GE(count, 1u) << "the program has no PICTUREPALETTE";
  EXPECT_LE(count, kMaxPictureColors);
  // Must exist before the pictures load: a bitmap takes its depth while loading, and without this
  // screen the same call gives 24 bits.
  TPaletteScreen screen;
  // One flag for each entry, shared by all the pictures. Marking goes through at(), so a pixel
  // whose index lies past the palette throws instead of writing outside the flags.
  std::vector<bool> used(count);
  for (const TPictureCase& c : kPictures) {
    TBitmap picture;
    picture.LoadFromBmp(ResourceLayout("TSTARTFORM").ReadFile(c.File));
    // Asserted before the pixels are read, since TPictureIndices takes each byte of a row as one
    // pixel.
    ASSERT_EQ(picture.BitCount(), 8) << c.File;
    const TPictureIndices indices(picture);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) used.at(indices.At(x, y)) = true;
  }
  for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(used[i]) << "no pixel shows entry " << i;
}

// Compares the picture loaded for a palette-based screen with its 24-bit original in two ways:
// each index must be the one TPaletteMap picks, and the error summed over the picture must stay
// small.
TEST_P(PictureAt256Colours, IsTheNearestEntryOfThePaletteForEveryPixelAndAtLeast34dB) {
  const TPictureCase& c = GetParam();
  const std::vector<std::uint8_t> raw = RawResource(std::string("RAW_") + c.File);
  ASSERT_FALSE(raw.empty());
  const TBmpInfo original = ParseBmp(raw.data(), raw.size());
  const std::span<const std::uint8_t> palette = PicturePalette();
  ASSERT_FALSE(palette.empty());

  TPaletteScreen screen;
  TBitmap picture;
  picture.LoadFromBmp(ResourceLayout("TSTARTFORM").ReadFile(c.File));  // packed, as the program loads it
  ASSERT_EQ(picture.BitCount(), 8);
  // The loops below run over the original's size, so equal sizes keep At() inside the picture's
  // rows.
  ASSERT_EQ(picture.Width(), original.Width);
  ASSERT_EQ(picture.Height(), original.Height);
  // Reads the section's address and layout from the bitmap's handle as it is constructed, so it
  // has to come after the load.
  const TPictureIndices indices(picture);
  // The table's entries beyond the palette's (Wine gives all 256 of an 8-bit section) are unused.
  std::vector<std::uint8_t> table = indices.ColourTable();
  // Without this check a table that is too short would be filled up with zeros by the resize and
  // compared as if it were whole.
  ASSERT_GE(table.size(), palette.size());
  table.resize(palette.size());
  EXPECT_TRUE(table == std::vector<std::uint8_t>(palette.begin(), palette.end()))
      << "the colour table is not the pictures' palette";

  TPaletteMap nearest(palette.data(), palette.size() / 4);
  double squaredError = 0;
  int notNearest = 0;
  for (int y = 0; y < original.Height; ++y)
    for (int x = 0; x < original.Width; ++x) {
      // The colour comes as 0x00RRGGBB: 0x102030 splits into r = 16, g = 32 and b = 48.
      const std::uint32_t rgb = BmpPixelRGB(raw.data(), original, x, y);
      const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      const std::uint8_t index = indices.At(x, y);
      // Indices are compared, not colours: where two entries are equally near, the loaded picture
      // must have settled on the same one as TPaletteMap.
      notNearest += index != nearest.Nearest(r, g, b);
      // An entry is stored as blue, green, red and a spare byte, hence q[2] against r and q[0]
      // against b. A pixel off by 3 in red and 4 in green adds 9 + 16 = 25.
      const std::uint8_t* q = palette.data() + 4 * index;
      squaredError += (q[2] - r) * (q[2] - r) + (q[1] - g) * (q[1] - g) + (q[0] - b) * (q[0] - b);
    }
  EXPECT_EQ(notNearest, 0) << "pixels that are not the nearest entry of the palette";
  // Peak signal to noise ratio over the three channels, against the 24-bit original.
  const double meanSquared = squaredError / (3.0 * original.Width * original.Height);
  // The 34 dB limit corresponds to a mean squared error of about 25.9, or some 5 levels in a
  // channel. A picture without any error divides by zero in floating point, which gives infinity
  // and passes.
  const double psnr = 10 * std::log10(255.0 * 255.0 / meanSquared);
  std::printf("%s at 256 colours: %.1f dB\n", c.File, psnr);
  EXPECT_GE(psnr, 34.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureAt256Colours, testing::ValuesIn(kPictures), CaseName());

// No TPaletteScreen is made here, so the load calls used above must keep the 24 bits and give the
// bitmap no palette.
TEST(PicturePalette, OnAScreenOfFullColourEveryPictureLoadsAsItIs) {
  for (const TPictureCase& c : kPictures) {
    TBitmap picture;
    picture.LoadFromBmp(ResourceLayout("TSTARTFORM").ReadFile(c.File));
    EXPECT_EQ(picture.BitCount(), 24) << c.File;
    EXPECT_EQ(picture.Palette(), nullptr) << c.File;
  }
}

// --- the forms a picture reaches a palette-based screen in ---------------------------------------

namespace {

// A glyph as the program stores it: the packed picture, and its palette form stored apart.
struct TStored {
  // These own the bytes that LoadPicture is given, so a TStored has to outlive the call. An empty
  // Form stands for a picture without one.
  std::vector<std::uint8_t> Picture, Form;
};

// A copy, so that a case can damage the form without touching the resource.
std::vector<std::uint8_t> StoredForm(const char* file) {
  const std::span<const std::uint8_t> form = ResourceLayout("TSTARTFORM").ReadPaletteForm(file);
  return {form.begin(), form.end()};
}

// The stored glyph with its palette form changed.
TStored StoredGlyph(const std::function<void(std::vector<std::uint8_t>&)>& change) {
  // Only the form is handed to the change; the packed picture stays whole, so an error can come
  // only from the form.
  TStored d{RawResource("glyph-run.bmp"), StoredForm("glyph-run.bmp")};
  change(d.Form);
  return d;
}

struct TFormCase {
  const char* Name;
  // A function rather than ready data: the resources are read when the test runs, not while the
  // cases are being registered.
  std::function<TStored()> Make;
  const char* Error;  // nullptr: it loads, every pixel the nearest entry
};

class PictureFormAt256Colours : public testing::TestWithParam<TFormCase> {};

}  // namespace

// Every case without an Error must end in the same indices, whether the picture came packed or
// plain, with a form or without. A case with one must throw that text and leave the bitmap alone.
TEST_P(PictureFormAt256Colours, LoadsAsTheNearestEntriesOrIsAClearErrorThatLeavesThePicture) {
  const std::vector<std::uint8_t> raw = RawResource("RAW_glyph-run.bmp");
  const std::vector<std::uint8_t> good = RawResource("RAW_glyph-exit.bmp");
  const TBmpInfo original = ParseBmp(raw.data(), raw.size());
  const std::span<const std::uint8_t> palette = PicturePalette();
  ASSERT_FALSE(palette.empty());
  const TStored data = GetParam().Make();
  ASSERT_FALSE(data.Picture.empty());

  TPaletteScreen screen;
  TBitmap picture;
  // The bitmap starts with a different glyph of the same size, so rows of the run glyph written
  // before a failure would show up as changed pixels.
  picture.LoadFromBmp(good.data(), good.size());
  if (GetParam().Error) {
    ExpectReadError([&] { picture.LoadPicture({data.Picture, data.Form}); }, GetParam().Error);
    // The reference is loaded afresh on the same screen, so both bitmaps hold indices into the
    // same palette.
    TBitmap expected;
    expected.LoadFromBmp(good.data(), good.size());
    // Both are read after the failed load, so a section swapped in by that load would be the one
    // compared.
    const TPictureIndices was(expected), is(picture);
    int changed = 0;
    for (int y = 0; y < 73; ++y)
      for (int x = 0; x < 73; ++x) changed += was.At(x, y) != is.At(x, y);
    EXPECT_EQ(changed, 0) << "the picture it had is changed";
    return;
  }
  picture.LoadPicture({data.Picture, data.Form});
  ASSERT_EQ(picture.BitCount(), 8);
  const TPictureIndices indices(picture);
  TPaletteMap nearest(palette.data(), palette.size() / 4);
  int notNearest = 0;
  for (int y = 0; y < original.Height; ++y)
    for (int x = 0; x < original.Width; ++x) {
      const std::uint32_t rgb = BmpPixelRGB(raw.data(), original, x, y);
      notNearest += indices.At(x, y) != nearest.Nearest(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
  EXPECT_EQ(notNearest, 0) << "pixels that are not the nearest entry of the palette";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFormAt256Colours,
    testing::Values(
        TFormCase{"its_palette_form", [] { return StoredGlyph([](auto&) {}); }, nullptr},
        // Made for another palette (this one's entries in the reverse order): the rows are mapped
        // to this one as they arrive.
        TFormCase{"a_palette_form_for_another_palette",
                  [] {
                    const std::span<const std::uint8_t> palette = PicturePalette();
                    std::vector<std::uint8_t> reversed;
                    // The test comes before the decrement, so the unsigned i ends at 0 without
                    // wrapping. With three entries it copies bytes 8 to 11, then 4 to 7, then 0 to
                    // 3, keeping each entry's own byte order.
                    for (std::size_t i = palette.size() / 4; i-- > 0;)
                      reversed.insert(reversed.end(), palette.begin() + 4 * i, palette.begin() + 4 * i + 4);
                    const std::vector<std::uint8_t> raw = RawResource("RAW_glyph-run.bmp");
                    // In this form index k means entry count - 1 - k of the program's palette, so
                    // rows taken over unmapped would fail the nearest-entry check.
                    return TStored{RawResource("glyph-run.bmp"),
                                   PackPaletteForm(raw.data(), raw.size(), reversed.data(), reversed.size() / 4)};
                  },
                  nullptr},
        TFormCase{"a_plain_bmp_file", [] { return TStored{RawResource("RAW_glyph-run.bmp"), {}}; }, nullptr},
        TFormCase{"a_plain_bmp_file_with_its_palette_form",
                  [] { return TStored{RawResource("RAW_glyph-run.bmp"), StoredForm("glyph-run.bmp")}; }, nullptr},
        TFormCase{"a_packed_picture_without_a_palette_form",
                  [] { return TStored{RawResource("glyph-run.bmp"), {}}; }, nullptr},
        TFormCase{"a_palette_form_cut_short", [] { return StoredGlyph([](auto& d) { d.resize(d.size() - 5); }); },
                  "data cut short"},
        TFormCase{"a_palette_form_with_a_wrong_checksum",
                  [] { return StoredGlyph([](auto& d) { d.back() ^= 0x10; }); }, "damaged compressed data"},
        TFormCase{"a_palette_form_without_its_stream",
                  [] { return StoredGlyph([](auto& d) { d.resize(kPaletteFormFixedHeader); }); }, "data cut short"},
        TFormCase{"a_palette_form_without_its_signature",
                  [] { return StoredGlyph([](auto& d) { d[0] = 'X'; }); }, "no PFM1 signature on the palette form"},
        TFormCase{"the_palette_form_of_another_picture",
                  [] { return TStored{RawResource("glyph-run.bmp"), StoredForm("background.bmp")}; },
                  "a palette form of 600 x 450 for a picture of 73 x 73"}),
    CaseName());

// The stored layout hands each picture file the palette form stored for it: given the exit
// glyph's form for the run glyph (the same size, the same palette), the run button shows the
// exit glyph's entries.
TEST(PictureFormAt256Colours, IsTheOneTheLayoutReadsForThePictureFile) {
  TPaletteScreen screen;
  TLayoutSource source = ResourceLayout("TSTARTFORM");
  // Only the run glyph's form is exchanged; its picture still comes from its own file. The lambda
  // asks a fresh layout, because calling source.ReadPaletteForm from here would call itself.
  source.ReadPaletteForm = [](const std::string& name) {
    return ResourceLayout("TSTARTFORM").ReadPaletteForm(name == "glyph-run.bmp" ? "glyph-exit.bmp" : name);
  };
  std::unique_ptr<TStartForm> form(new TStartForm(Application));
  form->Load(source);
  // References for the two possible outcomes, each glyph loaded directly with its own form.
  TBitmap exit, run;
  exit.LoadPicture({RawResource("glyph-exit.bmp"), StoredForm("glyph-exit.bmp")});
  run.LoadPicture({RawResource("glyph-run.bmp"), StoredForm("glyph-run.bmp")});
  ASSERT_EQ(form->RunButton->Glyph()->BitCount(), 8);
  const TPictureIndices shown(*form->RunButton->Glyph()), exitIndices(exit), runIndices(run);
  int unlikeExit = 0, unlikeRun = 0;
  for (int y = 0; y < 73; ++y)
    for (int x = 0; x < 73; ++x) {
      unlikeExit += shown.At(x, y) != exitIndices.At(x, y);
      unlikeRun += shown.At(x, y) != runIndices.At(x, y);
    }
  EXPECT_EQ(unlikeExit, 0) << "pixels of the run button unlike the palette form it was given";
  // Shows that the two glyphs really differ; if they were alike, the check above would pass even
  // with the exchanged form ignored.
  EXPECT_GT(unlikeRun, 0);
}

// On a true-colour screen the palette form is not read at all: one that is damaged changes
// nothing there.
TEST(PictureFormAtTrueColour, IsNotRead) {
  const std::vector<std::uint8_t> raw = RawResource("RAW_glyph-run.bmp");
  const std::vector<std::uint8_t> stored = RawResource("glyph-run.bmp");
  // These bytes do not hold the PFM1 signature that a form must begin with, so a load that read
  // them as a form would not go through.
  const std::vector<std::uint8_t> damaged(40, 0xEE);
  TBitmap picture;
  picture.LoadPicture({stored, damaged});
  ASSERT_EQ(picture.BitCount(), 24);
  const TBmpInfo original = ParseBmp(raw.data(), raw.size());
  int differing = 0;
  for (int y = 0; y < original.Height; ++y)
    for (int x = 0; x < original.Width; ++x) {
      const std::uint32_t rgb = BmpPixelRGB(raw.data(), original, x, y);
      // RGB() turns the 0x00RRGGBB value into the COLORREF order of Pixel(), with red in the low
      // byte: 0x102030 becomes 0x302010.
      differing += picture.Pixel(x, y) != RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
  EXPECT_EQ(differing, 0);
}
