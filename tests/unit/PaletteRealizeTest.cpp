// The launcher window on a palette-based screen: the palette messages of a top-level window, each
// paint's selection of the palette, and the pixels that the window paints through it. The screen
// is made palette-based by the one switch for it (TPaletteScreen), which records each realisation.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <memory>
#include <span>
#include <vector>

#include "GdiScopes.h"
#include "LauncherFixture.h"
#include "PictureIndices.h"
#include "TestSupport.h"

namespace {

// The entries of a logical palette, four bytes each as a colour table stores them.
std::vector<std::uint8_t> PaletteEntries(HPALETTE palette) {
  PALETTEENTRY entries[256];
  const UINT count = GetPaletteEntries(palette, 0, 256, entries);
  std::vector<std::uint8_t> quads;
  for (UINT i = 0; i < count; ++i) quads.insert(quads.end(), {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0});
  return quads;
}

std::vector<std::uint8_t> ThePicturePalette() {
  const std::span<const std::uint8_t> palette = PicturePalette();
  return {palette.begin(), palette.end()};
}

class PaletteWindow : public testing::Test {
protected:
  void SetUp() override {
    Form = LoadLauncherWindow();
    Form->Show();
    PumpMessages();
    Other = CreateWindowExA(0, "STATIC", "another program's window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    ClearRepaints();
    PaletteScreen.Realized.clear();
  }
  void TearDown() override { DestroyWindow(Other); }
  void ClearRepaints() {
    ClearRepaint(Form->Handle());
    for (THighlightButton* button : LauncherButtons(*Form)) ClearRepaint(button->Handle());
  }
  // Whether the window and every button wait for a repaint; false if none does; a mix fails.
  bool AllRepaintPending() {
    int pending = RepaintPending(Form->Handle());
    for (THighlightButton* button : LauncherButtons(*Form)) pending += RepaintPending(button->Handle());
    const int windows = 1 + static_cast<int>(LauncherButtons(*Form).size());
    EXPECT_TRUE(pending == 0 || pending == windows) << pending << " of " << windows << " windows wait for a repaint";
    return pending == windows;
  }
  // The one realisation of each window's paint: the window in the foreground, its buttons in the
  // background, each with its own palette (the background picture's, the glyph's).
  std::vector<std::pair<HWND, bool>> ExpectedPaints() {
    std::vector<std::pair<HWND, bool>> paints{{Form->Handle(), false}};
    for (THighlightButton* button : LauncherButtons(*Form)) paints.push_back({button->Handle(), true});
    return paints;
  }
  std::vector<std::pair<HWND, bool>> RealizedPaints() {
    std::vector<std::pair<HWND, bool>> paints;
    for (const auto& r : PaletteScreen.Realized) paints.push_back({r.Window, r.Background});
    return paints;
  }

  TPaletteScreen PaletteScreen;  // before the window, so that its pictures load for a palette-based screen
  std::unique_ptr<TStartForm> Form;
  HWND Other = nullptr;
};

enum class TSender { None, OtherWindow, Itself, AButton };

struct TPaletteMessageCase {
  const char* Name;
  UINT Message;
  TSender Sender;        // whose realisation WM_PALETTECHANGED reports (its wParam)
  unsigned Changes;      // entries of the system palette that the realisation changes
  bool Realized;         // the window realised its palette in the foreground, once
  LRESULT Answer;        // the message's result
  bool Repaints;         // the window and its buttons wait for a repaint
};

class PaletteMessage : public PaletteWindow, public testing::WithParamInterface<TPaletteMessageCase> {};

}  // namespace

TEST_P(PaletteMessage, RealisesAndRepaintsByTheSystemsRules) {
  const TPaletteMessageCase& c = GetParam();
  PaletteScreen.RealizeChanges = c.Changes;
  WPARAM sender = 0;
  if (c.Sender == TSender::OtherWindow) sender = reinterpret_cast<WPARAM>(Other);
  if (c.Sender == TSender::Itself) sender = reinterpret_cast<WPARAM>(Form->Handle());
  if (c.Sender == TSender::AButton) sender = reinterpret_cast<WPARAM>(Form->ExitButton->Handle());

  const LRESULT answer = SendMessageA(Form->Handle(), c.Message, sender, 0);

  EXPECT_EQ(answer, c.Answer);
  if (c.Realized) {
    ASSERT_EQ(PaletteScreen.Realized.size(), 1u);
    EXPECT_EQ(PaletteScreen.Realized[0].Window, Form->Handle());
    EXPECT_FALSE(PaletteScreen.Realized[0].Background) << "realised as a background palette";
    EXPECT_EQ(PaletteEntries(PaletteScreen.Realized[0].Palette), ThePicturePalette());
  } else {
    EXPECT_TRUE(PaletteScreen.Realized.empty()) << "realised " << PaletteScreen.Realized.size() << " times";
  }
  EXPECT_EQ(AllRepaintPending(), c.Repaints);
  // A repaint that follows selects the palette again in each window's paint.
  PaletteScreen.Realized.clear();
  PumpMessages();
  if (c.Repaints) EXPECT_EQ(RealizedPaints(), ExpectedPaints());
  else EXPECT_TRUE(PaletteScreen.Realized.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteMessage,
    testing::Values(
        // Becoming active: realised in the foreground; when entries changed, their count, and
        // the window repaints with its children; when none did, still non-zero (it realised one).
        TPaletteMessageCase{"query_new_palette_entries_changed", WM_QUERYNEWPALETTE, TSender::None, 235, true, 235, true},
        TPaletteMessageCase{"query_new_palette_nothing_changed", WM_QUERYNEWPALETTE, TSender::None, 0, true, TRUE, false},
        // Another window changed the system palette: realised again, and repainted.
        TPaletteMessageCase{"palette_changed_by_another_window", WM_PALETTECHANGED, TSender::OtherWindow, 20, true, 0, true},
        // Its own realisation, or a child's, is announced to it too: nothing, or it would loop.
        TPaletteMessageCase{"palette_changed_by_itself", WM_PALETTECHANGED, TSender::Itself, 20, false, 0, false},
        TPaletteMessageCase{"palette_changed_by_a_button", WM_PALETTECHANGED, TSender::AButton, 20, false, 0, false}),
    CaseName());

TEST_F(PaletteWindow, EachPaintSelectsThePaletteTheButtonsInTheBackground) {
  RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(RealizedPaints(), ExpectedPaints());
  // The window's palette is its picture's, each button's its glyph's (the button's palette
  // query): the one palette of the pictures.
  for (const auto& r : PaletteScreen.Realized) EXPECT_EQ(PaletteEntries(r.Palette), ThePicturePalette());
}

TEST_F(PaletteWindow, PaintsTheConvertedPicturesIntoAMemoryDCOfThePalette) {
  // An 8-bit DIB section whose colour table is the palette: a palette-based surface.
  const std::span<const std::uint8_t> palette = PicturePalette();
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + palette.size());
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 600, 450, 1, 8, BI_RGB, 0, 0, 0,
                             static_cast<DWORD>(palette.size() / 4), 0};
  std::copy(palette.begin(), palette.end(), info.begin() + sizeof(BITMAPINFOHEADER));
  void* bits = nullptr;
  const TGdiObject<HBITMAP> section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                                                     DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_NE(section.Handle(), nullptr);
  const auto* rows = static_cast<const std::uint8_t*>(bits);
  const TMemoryDC dc(section.Handle());

  PaintWindowTo(*Form, dc.Handle());
  GdiFlush();
  auto painted = [&](int x, int y) { return rows[(449 - y) * 600 + x]; };  // bottom-up rows of 600 bytes

  // The picture where no button stands, and each glyph inside its button's frame.
  const TPictureIndices background(*Form->BackgroundImage->Picture());
  std::vector<RECT> buttons;
  for (THighlightButton* button : LauncherButtons(*Form))
    buttons.push_back({button->Left(), button->Top(), button->Left() + button->Width(), button->Top() + button->Height()});
  int unlike = 0;
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 600; ++x) {
      const POINT p{x, y};
      bool onButton = false;
      for (const RECT& r : buttons) onButton = onButton || PtInRect(&r, p);
      if (!onButton) unlike += painted(x, y) != background.At(x, y);
    }
  EXPECT_EQ(unlike, 0) << "pixels of the window unlike its converted picture";
  for (THighlightButton* button : LauncherButtons(*Form)) {
    ASSERT_EQ(button->Glyph()->BitCount(), 8);
    const TPictureIndices glyph(*button->Glyph());
    int unlikeGlyph = 0;
    // The frame takes the outer 3 pixels; the glyph stands at the button's top-left.
    for (int y = 3; y < button->Height() - 3; ++y)
      for (int x = 3; x < button->Width() - 3; ++x)
        unlikeGlyph += painted(button->Left() + x, button->Top() + y) != glyph.At(x, y);
    EXPECT_EQ(unlikeGlyph, 0) << button->Name() << ": pixels unlike its converted glyph";
  }
}

namespace {

// The system's device with the screen's answer set by the test, counting each time it is asked.
class TAskedScreen : public TInstalledPaletteDevice {
public:
  int Asked = 0;
  bool HasDC = true;
  bool Answer = false;

protected:
  bool AskScreen(bool& paletteBased) override {
    ++Asked;
    paletteBased = Answer;
    return HasDC;
  }
};

}  // namespace

TEST(PaletteDevice, AsksTheScreenOnceUntilTheDisplayChanges) {
  TAskedScreen screen;
  // Six pictures load, each asking whether to load for a palette: the screen is asked once.
  const std::unique_ptr<TStartForm> form = LoadLauncherWindow();
  EXPECT_EQ(screen.Asked, 1);
  EXPECT_EQ(form->BackgroundImage->Picture()->BitCount(), 24);
  // A new mode shows only after the window hears of it.
  screen.Answer = true;
  EXPECT_FALSE(PaletteDevice().PaletteBased());
  SendMessageA(form->Handle(), WM_DISPLAYCHANGE, 8, MAKELPARAM(640, 480));
  EXPECT_TRUE(PaletteDevice().PaletteBased());
  EXPECT_TRUE(PaletteDevice().PaletteBased());
  EXPECT_EQ(screen.Asked, 2);
}

TEST(PaletteDevice, KeepsNoAnswerWithoutAScreenDC) {
  TAskedScreen screen;
  screen.HasDC = false;
  screen.Answer = true;
  EXPECT_FALSE(PaletteDevice().PaletteBased());
  screen.HasDC = true;
  EXPECT_TRUE(PaletteDevice().PaletteBased());
  EXPECT_EQ(screen.Asked, 2);
}
