// The pictures as the program stores and reads them: packed in its resources, and read back
// through the stored layout's file reader as the very files of resources/.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "LauncherFixture.h"
#include "ObjectCounts.h"
#include "PackedBmp.h"
#include "TestSupport.h"

namespace {

// Pixel (x, y) of a 24-bit bottom-up BMP file with the plain 54-byte headers, as a COLORREF.
std::uint32_t RawPixel(const std::vector<std::uint8_t>& bmp, int width, int height, int x, int y) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const std::uint8_t* p = bmp.data() + 54 + stride * (height - 1 - y) + 3 * x;
  return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);  // 0x00BBGGRR
}

struct TPicture {
  const char* Name;
  const char* File;
};

class StoredPicture : public testing::TestWithParam<TPicture> {};

}  // namespace

TEST_P(StoredPicture, IsPackedAndReadsBackAsTheFileOfResourcesBitForBit) {
  const std::string file = GetParam().File;
  const std::vector<std::uint8_t> original = RawResource("RAW_" + file);
  ASSERT_GT(original.size(), 54u) << "the test's copy of " << file << " is missing";
  const std::vector<std::uint8_t> stored = RawResource(file);
  ASSERT_TRUE(IsPackedBmp(stored.data(), stored.size()));
  EXPECT_LT(stored.size(), original.size() / 2);
  // Its palette form, stored apart, is one of a picture of its size.
  const std::span<const std::uint8_t> form = ResourceLayout("TSTARTFORM").ReadPaletteForm(file);
  ASSERT_FALSE(form.empty()) << file << " has no palette form";
  EXPECT_EQ(ReadPaletteForm(ReadPackedPicture(stored.data(), stored.size()), form.data(), form.size()).Rows.Info.BitCount,
            8);

  // The layout reads the file as it is stored, and a bitmap inflates it.
  const std::span<const std::uint8_t> read = ResourceLayout("TSTARTFORM").ReadFile(file);
  ASSERT_TRUE(std::equal(read.begin(), read.end(), stored.begin(), stored.end()));
  std::vector<std::uint8_t> unpacked;
  UnpackBmp(read.data(), read.size(), unpacked);
  EXPECT_TRUE(unpacked == original) << file << " differs from the file of resources/";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPicture,
    testing::Values(TPicture{"background", "background.bmp"}, TPicture{"glyph_install", "glyph-install.bmp"},
                    TPicture{"glyph_run", "glyph-run.bmp"}, TPicture{"glyph_playcd", "glyph-playcd.bmp"},
                    TPicture{"glyph_exit", "glyph-exit.bmp"}, TPicture{"glyph_mtrop", "glyph-mtrop.bmp"}),
    CaseName());

TEST(StoredPicture, NoPageOfAPictureHoldsPaletteForms) {
  // The system reads a page of the program when it is first touched: on a true-colour screen only
  // the pictures are, so the palette forms lie together apart from them, in no page of a picture.
  constexpr std::uintptr_t kPage = 4096;
  const TLayoutSource source = ResourceLayout("TSTARTFORM");
  std::vector<std::uintptr_t> picturePages, formPages;
  for (const char* file : {"background.bmp", "glyph-install.bmp", "glyph-run.bmp", "glyph-playcd.bmp",
                           "glyph-exit.bmp", "glyph-mtrop.bmp"}) {
    const std::span<const std::uint8_t> picture = source.ReadFile(file), form = source.ReadPaletteForm(file);
    ASSERT_FALSE(form.empty()) << file;
    const auto pages = [](std::span<const std::uint8_t> bytes, std::vector<std::uintptr_t>& into) {
      const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
      for (std::uintptr_t p = at / kPage; p <= (at + bytes.size() - 1) / kPage; ++p) into.push_back(p);
    };
    pages(picture, picturePages);
    pages(form, formPages);
  }
  int shared = 0;
  for (std::uintptr_t p : picturePages) shared += std::count(formPages.begin(), formPages.end(), p) > 0;
  EXPECT_EQ(shared, 0) << "pages of the pictures that hold palette forms";
}

TEST(StoredPicture, TheWindowShowsTheUnpackedPixels) {
  // The same pixels reach the bitmaps that the window draws: the background picture's and a
  // glyph's pixels against the BMP files' own rows.
  // Every pixel is compared, each picture's rows having been inflated straight into its bitmap.
  const auto form = LoadLauncherWindow();
  const std::vector<std::uint8_t> background = RawResource("RAW_background.bmp");
  ASSERT_FALSE(background.empty());
  TBitmap& picture = *form->BackgroundImage->Picture();
  ASSERT_EQ(picture.Width(), 600);
  ASSERT_EQ(picture.Height(), 450);
  int differingBackground = 0;
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 600; ++x) differingBackground += picture.Pixel(x, y) != RawPixel(background, 600, 450, x, y);
  EXPECT_EQ(differingBackground, 0) << "pixels unlike background.bmp";
  // Each button shows its own picture. Every glyph pixel is compared: the five pictures share
  // their tile, and differ only in their lettering.
  const std::pair<THighlightButton*, const char*> glyphs[] = {
      {form->InstallButton, "RAW_glyph-install.bmp"}, {form->RunButton, "RAW_glyph-run.bmp"},
      {form->PlayMusicButton, "RAW_glyph-playcd.bmp"}, {form->ExitButton, "RAW_glyph-exit.bmp"},
      {form->MTROP, "RAW_glyph-mtrop.bmp"}};
  for (const auto& [button, file] : glyphs) {
    SCOPED_TRACE(button->Name());
    const std::vector<std::uint8_t> glyph = RawResource(file);
    ASSERT_FALSE(glyph.empty());
    int differing = 0;
    for (int y = 0; y < 73; ++y)
      for (int x = 0; x < 73; ++x) differing += button->Glyph()->Pixel(x, y) != RawPixel(glyph, 73, 73, x, y);
    EXPECT_EQ(differing, 0) << "pixels unlike " << file;
  }
}

TEST(StoredPicture, SpelledOutInTheLayoutItReadsAsTheFile) {
  // A glyph written into the layout text as its byte count and the BMP file's bytes in hex, the
  // way a layout may store it instead of naming a file.
  const std::vector<std::uint8_t> glyph = RawResource("RAW_glyph-exit.bmp");
  ASSERT_FALSE(glyph.empty());
  std::vector<std::uint8_t> data(4);
  for (int i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(glyph.size() >> (8 * i));
  data.insert(data.end(), glyph.begin(), glyph.end());
  std::string hex = "{";
  for (std::uint8_t b : data) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
  hex += "}";
  TLayoutSource source = ResourceLayout("TSTARTFORM");
  const std::string file = "file 'glyph-exit.bmp'";
  ASSERT_NE(source.Text.find(file), std::string::npos);
  source.Text.replace(source.Text.find(file), file.size(), hex);
  source.ReadFile = [](const std::string& name) -> std::span<const std::uint8_t> {
    if (name == "glyph-exit.bmp") ADD_FAILURE() << "the spelled-out glyph is read from its file";
    return ResourceLayout("TSTARTFORM").ReadFile(name);
  };
  std::unique_ptr<TStartForm> form(new TStartForm(Application));
  form->Load(source);
  TBitmap& read = *form->ExitButton->Glyph();
  ASSERT_EQ(read.Width(), 73);
  ASSERT_EQ(read.Height(), 73);
  for (POINT p : {POINT{0, 0}, POINT{72, 72}, POINT{36, 50}, POINT{10, 60}})
    EXPECT_EQ(read.Pixel(p.x, p.y), RawPixel(glyph, 73, 73, p.x, p.y)) << p.x << "," << p.y;
}

TEST(StoredPicture, ADamagedPictureIsReportedWhileInflatingAndTheBitmapStaysAsItWas) {
  // The rows are inflated into a new picture's section: a fault found there leaves the bitmap
  // with its picture, and no section behind. Each packed picture is cut short, and has a byte of
  // its compressed rows changed.
  const std::vector<std::uint8_t> good = RawResource("RAW_glyph-exit.bmp");
  std::vector<std::uint8_t> stored = RawResource("glyph-run.bmp");
  ASSERT_TRUE(IsPackedBmp(stored.data(), stored.size()));
  TBitmap bitmap;
  bitmap.LoadFromBmp(good.data(), good.size());
  std::vector<std::uint8_t> damaged = stored;
  damaged[damaged.size() / 2] ^= 0x55;
  const struct {
    const char* Name;
    std::span<const std::uint8_t> Bytes;
  } cases[] = {{"cut short", std::span(stored).first(stored.size() / 2)}, {"changed byte", damaged}};
  bitmap.Canvas();  // its memory DC made before the count
  ASSERT_EQ(bitmap.Pixel(0, 0), RawPixel(good, 73, 73, 0, 0));
  const unsigned gdiBefore = GdiObjectCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(bitmap.LoadFromBmp(c.Bytes), EReadError);
    EXPECT_EQ(GdiObjectCount(), gdiBefore);
    ASSERT_EQ(bitmap.Width(), 73);
    int differing = 0;
    for (int y = 0; y < 73; ++y)
      for (int x = 0; x < 73; ++x) differing += bitmap.Pixel(x, y) != RawPixel(good, 73, 73, x, y);
    EXPECT_EQ(differing, 0);
  }
}
