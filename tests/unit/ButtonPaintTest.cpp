// THighlightButton painting, checked pixel by pixel in a memory bitmap: the frames, the glyph cell
// of each look, the key colour, the face fill, the caption's place and colours, and what a
// repaint request marks. The looks (hlPlain, hlLit, hlPressed, hlPressedLit) are reached as the
// program reaches them: pointer messages to a button on a shown form, and the Selected property.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Forms.h"
#include "ObjectCounts.h"
#include "TestSupport.h"
#include "Thighbut.h"

namespace {

// Paints the whole button, exactly as its window's repaint does, but into a bitmap.
class TPaintProbe : public THighlightButton {
public:
  using THighlightButton::THighlightButton;
  void PaintInto(TBitmap& target) {
    Canvas()->SetHandle(target.Canvas().Handle());
    Paint();
    Canvas()->SetHandle(nullptr);
  }
};

const char* LookName(THighlightButtonLook look) {
  static const char* const names[] = {"hlPlain", "hlLit", "hlPressed", "hlPressedLit"};
  return names[look];
}

const COLORREF kMarker = RGB(1, 2, 3);  // what a pixel shows when no step paints it
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF Light() { return GetSysColor(COLOR_BTNHIGHLIGHT); }

// A picture held as COLORREF values, row by row.
struct TPicture {
  int W = 0, H = 0;
  std::vector<COLORREF> P;
  TPicture(int w, int h, COLORREF fill) : W(w), H(h), P(static_cast<std::size_t>(w) * h, fill) {}
  COLORREF& At(int x, int y) { return P[static_cast<std::size_t>(y) * W + x]; }
  COLORREF At(int x, int y) const { return P[static_cast<std::size_t>(y) * W + x]; }
  bool Inside(int x, int y) const { return x >= 0 && x < W && y >= 0 && y < H; }
};

std::string Hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06lx", static_cast<unsigned long>(c));
  return buf;
}

// Empty when equal; otherwise the number of differing pixels and the first few of them.
std::string Differences(const TPicture& got, const TPicture& want, int inset = 0) {
  std::ostringstream out;
  int count = 0;
  for (int y = inset; y < want.H - inset; ++y)
    for (int x = inset; x < want.W - inset; ++x)
      if (got.At(x, y) != want.At(x, y)) {
        if (++count <= 8)
          out << " (" << x << "," << y << ") got " << Hex(got.At(x, y)) << " want " << Hex(want.At(x, y));
      }
  if (count == 0) return "";
  std::ostringstream all;
  all << count << " pixels differ:" << out.str();
  return all.str();
}

// A bitmap of the button's size, every pixel kMarker (filled with plain GDI, not the canvas).
void Blank(TBitmap& bitmap, int w, int h, COLORREF fill = kMarker) {
  bitmap.SetSize(w, h);
  HBRUSH brush = CreateSolidBrush(fill);
  RECT r{0, 0, w, h};
  ::FillRect(bitmap.Canvas().Handle(), &r, brush);
  DeleteObject(brush);
}

TPicture Read(TBitmap& bitmap) {
  TPicture p(bitmap.Width(), bitmap.Height(), 0);
  HDC dc = bitmap.Canvas().Handle();
  GdiFlush();
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) p.At(x, y) = GetPixel(dc, x, y);
  return p;
}

std::string RectText(const TRect& r) {
  std::ostringstream out;
  out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
  return out.str();
}

// A glyph strip whose every pixel has its own colour: red from the column, green from the row.
COLORREF StripColor(int x, int y) { return RGB((x * 2) & 0xFF, (y * 8) & 0xFF, 100); }

void MakeStrip(TBitmap& strip, int w, int h) {
  strip.SetSize(w, h);
  HDC dc = strip.Canvas().Handle();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, StripColor(x, y));
  GdiFlush();
}

// A button of the given size on a shown host form.
class PaintTest : public testing::Test {
protected:
  void SetUp() override {
    Host = NewHostForm();
    button = NewChildButton<TPaintProbe>(Host);
  }
  void TearDown() override { delete Host; }

  void Resize(int w, int h) {
    button->SetBounds(10, 10, w, h);
    PumpMessages();
  }

  // Brings the button to a look the way the program does: the pointer moves onto it (hlLit), a
  // left press follows (hlPressedLit), or Selected is set while the pointer is away (hlPressed).
  void BringToLook(THighlightButtonLook look) {
    if (look == hlLit) MoveOnto(button);
    if (look == hlPressedLit) PressOn(button);
    if (look == hlPressed) button->SetSelected(true);
    ASSERT_EQ(button->Selected(), look == hlPressed || look == hlPressedLit) << LookName(look);
    ASSERT_EQ(button->Highlighted(), look == hlLit || look == hlPressedLit) << LookName(look);
  }

  TForm* Host = nullptr;
  TPaintProbe* button = nullptr;
};

// --- Frame ----------------------------------------------------------------------------------

// The bevel ring at `inset` from the edges: the top colour on the left column and the top row,
// the bottom colour on the right column and the bottom row (which own the corners they share).
void ExpectBevel(TPicture& p, int inset, COLORREF top, COLORREF bottom) {
  const int l = inset, t = inset, r = p.W - inset, b = p.H - inset;
  for (int y = t; y <= b - 2; ++y) p.At(l, y) = top;
  for (int x = l; x <= r - 2; ++x) p.At(x, t) = top;
  for (int y = t; y <= b - 1; ++y) p.At(r - 1, y) = bottom;
  for (int x = l; x <= r - 1; ++x) p.At(x, b - 1) = bottom;
}

// The outer ring of the raised and pressed frames: btnshadow on the whole top row and left column, the given
// colour on the right column and bottom row below and right of those.
void ExpectOuterRing(TPicture& p, COLORREF rightBottom) {
  for (int y = 1; y < p.H; ++y) p.At(p.W - 1, y) = rightBottom;
  for (int x = 1; x < p.W; ++x) p.At(x, p.H - 1) = rightBottom;
  for (int x = 0; x < p.W; ++x) p.At(x, 0) = Shadow();
  for (int y = 0; y < p.H; ++y) p.At(0, y) = Shadow();
}

// What the frame step draws (see ThighbutPaint.cpp).
enum TFrame { frNone, frRaised, frRaisedAndRing, frPressed, frRing };

const COLORREF kHighlight = RGB(0, 128, 255);  // a HighlightColor unlike any system colour

TPicture ExpectedFrame(TFrame frame, int w, int h) {
  TPicture p(w, h, kMarker);
  switch (frame) {
    case frNone: break;
    case frRaised:
      ExpectOuterRing(p, kBlack);
      ExpectBevel(p, 1, Light(), Shadow());
      break;
    case frRaisedAndRing:
      ExpectOuterRing(p, kBlack);
      ExpectBevel(p, 1, kHighlight, kHighlight);
      ExpectBevel(p, 2, Light(), Shadow());
      break;
    case frPressed:
      ExpectOuterRing(p, Light());
      ExpectBevel(p, 1, kBlack, Shadow());
      for (int x = 2; x <= w - 3; ++x) p.At(x, 2) = Shadow();
      for (int y = 2; y <= h - 4; ++y) p.At(2, y) = Shadow();
      break;
    case frRing: ExpectBevel(p, 0, kHighlight, kHighlight); break;
  }
  return p;
}

struct TFrameCase {
  const char* Name;
  int W, H;
  bool DrawFrame;
  THighlightButtonLook Look;
  TFrame Frame;
};

class FrameLook : public PaintTest, public testing::WithParamInterface<TFrameCase> {};

TEST_P(FrameLook, DrawsItsPixelRunsAndLeavesTheBrushAsItWas) {
  const TFrameCase& c = GetParam();
  Resize(c.W, c.H);
  button->SetDrawFrame(c.DrawFrame);
  button->SetHighlightColor(static_cast<TColor>(kHighlight));
  BringToLook(c.Look);
  TBitmap target;
  Blank(target, c.W, c.H);
  TCanvas& canvas = target.Canvas();
  const TColor brushBefore = static_cast<TColor>(RGB(7, 7, 7));
  canvas.Brush()->SetColor(brushBefore);
  button->PaintFrame(canvas);
  EXPECT_EQ(Differences(Read(target), ExpectedFrame(c.Frame, c.W, c.H)), "");
  // The frame step hands nothing on through the canvas.
  EXPECT_EQ(canvas.Brush()->Color(), brushBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, FrameLook,
    testing::Values(TFrameCase{"raised_frame_hlPlain", 73, 73, true, hlPlain, frRaised},
                    TFrameCase{"raised_frame_and_ring_hlLit", 73, 73, true, hlLit, frRaisedAndRing},
                    TFrameCase{"pressed_frame_hlPressedLit", 73, 73, true, hlPressedLit, frPressed},
                    TFrameCase{"pressed_frame_hlPressed_selected_from_code", 73, 73, true, hlPressed, frPressed},
                    TFrameCase{"ring_hlLit_without_frame", 73, 73, false, hlLit, frRing},
                    TFrameCase{"nothing_hlPlain_without_frame", 73, 73, false, hlPlain, frNone},
                    TFrameCase{"nothing_hlPressedLit_without_frame", 73, 73, false, hlPressedLit, frNone},
                    TFrameCase{"nothing_hlPressed_without_frame", 73, 73, false, hlPressed, frNone},
                    // Wide and low: a width taken for a height shows.
                    TFrameCase{"raised_frame_hlPlain_41x23", 41, 23, true, hlPlain, frRaised},
                    TFrameCase{"raised_frame_and_ring_hlLit_41x23", 41, 23, true, hlLit, frRaisedAndRing},
                    TFrameCase{"pressed_frame_hlPressedLit_41x23", 41, 23, true, hlPressedLit, frPressed},
                    TFrameCase{"ring_hlLit_41x23", 41, 23, false, hlLit, frRing}),
    CaseName());

// --- Glyph cell -------------------------------------------------------------------------------

struct TGlyphCase {
  const char* Name;
  int StripW, StripH, Glyphs;
  int W, H;
  int GlyphXoff, GlyphYoff;
  bool OffsetOnDown;
  THighlightButtonLook Look;
  int Cell;  // the cell of the strip that shows
  int X, Y;  // where the cell's top-left pixel lands
};

class GlyphCell : public PaintTest, public testing::WithParamInterface<TGlyphCase> {};

TEST_P(GlyphCell, ShowsTheCellOfTheLookAtItsPlace) {
  const TGlyphCase& c = GetParam();
  Resize(c.W, c.H);
  TBitmap strip;
  MakeStrip(strip, c.StripW, c.StripH);
  button->SetGlyph(&strip);
  button->SetGlyphs(c.Glyphs);
  button->SetGlyphTransparent(false);
  button->SetGlyphXoff(c.GlyphXoff);
  button->SetGlyphYoff(c.GlyphYoff);
  button->SetOffsetOnDown(c.OffsetOnDown);
  BringToLook(c.Look);
  TBitmap target;
  Blank(target, c.W, c.H);
  button->PaintGlyph(target.Canvas());

  TPicture want(c.W, c.H, kMarker);
  const int cellWidth = c.StripW / c.Glyphs;
  for (int y = 0; y < c.StripH; ++y)
    for (int x = 0; x < cellWidth; ++x)
      if (want.Inside(c.X + x, c.Y + y)) want.At(c.X + x, c.Y + y) = StripColor(c.Cell * cellWidth + x, y);
  EXPECT_EQ(Differences(Read(target), want), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, GlyphCell,
    testing::Values(
        TGlyphCase{"three_cells_hlPlain_shows_columns_0_to_29", 90, 30, 3, 30, 30, 0, 0, true, hlPlain, 0, 0, 0},
        TGlyphCase{"three_cells_hlLit_shows_columns_60_to_89", 90, 30, 3, 30, 30, 0, 0, true, hlLit, 2, 0, 0},
        TGlyphCase{"three_cells_hlPressedLit_shows_columns_30_to_59_shifted", 90, 30, 3, 30, 30, 0, 0, true,
                   hlPressedLit, 1, 1, 1},
        TGlyphCase{"three_cells_hlPressedLit_without_OffsetOnDown_unshifted", 90, 30, 3, 30, 30, 0, 0, false,
                   hlPressedLit, 1, 0, 0},
        TGlyphCase{"three_cells_hlPressed_shows_columns_0_to_29", 90, 30, 3, 30, 30, 0, 0, true, hlPressed, 0, 0,
                   0},
        TGlyphCase{"two_cells_hlLit_shows_cell_0", 60, 30, 2, 30, 30, 0, 0, true, hlLit, 0, 0, 0},
        TGlyphCase{"two_cells_hlPressedLit_shows_cell_1_shifted", 60, 30, 2, 30, 30, 0, 0, true, hlPressedLit, 1, 1, 1},
        TGlyphCase{"one_cell_hlPressedLit_shows_it_shifted", 30, 30, 1, 30, 30, 0, 0, true, hlPressedLit, 0, 1, 1},
        // A cell narrower than the strip's share: columns beyond Glyphs x cell width never show.
        TGlyphCase{"leftover_columns_never_show", 31, 30, 3, 30, 30, 0, 0, true, hlLit, 2, 0, 0},
        // Centred vertically, then the offsets: (30 - 20) div 2 - 3 = 2.
        TGlyphCase{"offsets_move_the_centred_glyph", 20, 20, 1, 30, 30, 4, -3, true, hlPlain, 0, 4, 2},
        // (10 - 13) div 2 truncates toward zero: row -1, not -2.
        TGlyphCase{"taller_than_the_button_from_row_minus_1", 10, 13, 1, 10, 10, 0, 0, true, hlPlain, 0, 0, -1}),
    CaseName());

// --- Key colour -------------------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  bool GlyphTransparent, EraseBackground;
  COLORREF (*KeyShows)();  // what the key-coloured pixels show
};

class KeyColour : public PaintTest, public testing::WithParamInterface<TKeyCase> {};

TEST_P(KeyColour, KeyPixelsShowTheFaceOrWhiteOnlyWhenTransparent) {
  const TKeyCase& c = GetParam();
  Resize(30, 30);
  // Three cells; the key is the strip's bottom-left pixel, in cell 0, though cell 2 is drawn.
  const COLORREF key = RGB(10, 200, 30);
  TBitmap strip;
  MakeStrip(strip, 90, 30);
  HDC dc = strip.Canvas().Handle();
  SetPixel(dc, 0, 29, key);
  for (int y = 5; y < 12; ++y)
    for (int x = 65; x < 75; ++x) SetPixel(dc, x, y, key);
  SetPixel(dc, 80, 20, RGB(10, 200, 31));  // one step from the key: not the key
  GdiFlush();
  button->SetGlyph(&strip);
  button->SetGlyphs(3);
  button->SetCaption("");
  BringToLook(hlLit);

  TBitmap target;
  Blank(target, 30, 30);
  // A paint before, then a brush that no paint sets: the next paint takes nothing from either.
  button->PaintInto(target);
  button->Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(7, 7, 7)));
  button->Canvas()->Brush()->SetStyle(bsClear);
  button->SetGlyphTransparent(c.GlyphTransparent);
  button->SetEraseBackground(c.EraseBackground);
  Blank(target, 30, 30);
  button->PaintInto(target);

  TPicture want(30, 30, kMarker);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const COLORREF s = GetPixel(dc, 60 + x, y);
      want.At(x, y) = s == key ? c.KeyShows() : s;
    }
  // The frame covers the edge rings; the glyph shows inside them.
  EXPECT_EQ(Differences(Read(target), want, 3), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyColour,
    testing::Values(TKeyCase{"transparent_on_the_erased_face", true, true, [] { return Face(); }},
                    TKeyCase{"transparent_without_erase_shows_white", true, false, [] { return kWhite; }},
                    TKeyCase{"opaque_keeps_the_key", false, true, [] { return RGB(10, 200, 30); }},
                    TKeyCase{"opaque_without_erase_keeps_the_key", false, false, [] { return RGB(10, 200, 30); }}),
    CaseName());

// --- Face fill --------------------------------------------------------------------------------

struct TFaceCase {
  const char* Name;
  int GlyphW, GlyphH, Glyphs;
  bool EraseBackground;
  bool WholePaint;  // the whole paint (without frame and caption), or the glyph step alone
  bool FillsFace;   // every pixel btnface; otherwise every pixel untouched
};

class FaceFill : public PaintTest, public testing::WithParamInterface<TFaceCase> {};

TEST_P(FaceFill, FillsTheFaceOrLeavesEveryPixel) {
  const TFaceCase& c = GetParam();
  Resize(30, 20);
  TBitmap glyph;
  if (c.GlyphW > 0) MakeStrip(glyph, c.GlyphW, c.GlyphH);
  button->SetGlyph(&glyph);
  button->SetGlyphs(c.Glyphs);
  button->SetEraseBackground(c.EraseBackground);
  button->SetDrawFrame(false);
  TBitmap target;
  Blank(target, 30, 20);
  if (c.WholePaint) button->PaintInto(target);
  else button->PaintGlyph(target.Canvas());
  EXPECT_EQ(Differences(Read(target), TPicture(30, 20, c.FillsFace ? Face() : kMarker)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceFill,
    testing::Values(TFaceCase{"no_glyph_fills_the_face_with_erase", 0, 0, 1, true, false, true},
                    TFaceCase{"no_glyph_fills_the_face_without_erase", 0, 0, 1, false, false, true},
                    TFaceCase{"no_glyph_no_erase_no_frame_no_caption_whole_button_face", 0, 0, 1, false, true, true},
                    TFaceCase{"glyph_narrower_than_its_cells_draws_nothing", 2, 10, 3, true, false, false},
                    TFaceCase{"glyph_narrower_than_its_cells_whole_paint_without_erase", 2, 10, 3, false, true, false},
                    TFaceCase{"glyph_narrower_than_its_cells_whole_paint_with_erase", 2, 10, 3, true, true, true}),
    CaseName());

// --- Caption ----------------------------------------------------------------------------------

const COLORREF kTextColor = RGB(0, 0, 160);
const COLORREF kSelectedTextColor = RGB(0, 150, 0);

// The bounding box of the pixels of one colour; Right and Bottom exclusive, empty when none.
TRect InkBox(const TPicture& p, COLORREF color) {
  TRect box{p.W, p.H, 0, 0};
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x)
      if (p.At(x, y) == color) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Right == 0 ? TRect{} : box;
}

struct TCaptionCase {
  const char* Name;
  TAlignment Alignment;
  int TextXoff, TextYoff;
  int FontHeight;
  THighlightButtonLook Look;
  bool OffsetOnDown, TextShadow;
  int (*X)(int textWidth);  // where the text cell starts on a 73 x 73 button
  int Y;
  COLORREF Color;
};

class Caption : public PaintTest, public testing::WithParamInterface<TCaptionCase> {};

TEST_P(Caption, DrawnAtItsPlaceInItsColour) {
  const TCaptionCase& c = GetParam();
  const std::string text = "Install";
  TFont font;
  font.SetHeight(c.FontHeight);
  font.SetColor(static_cast<TColor>(kTextColor));
  button->SetFont(&font);
  button->SetCaption(text);
  button->SetAlignment(c.Alignment);
  button->SetTextXoff(c.TextXoff);
  button->SetTextYoff(c.TextYoff);
  button->SetTextShadow(c.TextShadow);
  button->SetOffsetOnDown(c.OffsetOnDown);
  button->SetSelectedTextColor(static_cast<TColor>(kSelectedTextColor));
  button->SetDrawFrame(false);
  BringToLook(c.Look);

  // The reference: the same text in the same font with its cell at a known place, measured
  // with plain GDI.
  TBitmap reference;
  Blank(reference, 73, 73, Face());
  HDC dc = reference.Canvas().Handle();
  HGDIOBJ oldFont = SelectObject(dc, button->Font()->Handle());
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c.Color);
  const int refX = 20, refY = 20;
  TextOutA(dc, refX, refY, text.data(), static_cast<int>(text.size()));
  SelectObject(dc, oldFont);
  const TRect refBox = InkBox(Read(reference), c.Color);
  ASSERT_GT(refBox.Width(), 0);

  TBitmap target;
  Blank(target, 73, 73);
  // Brush and font colours that no paint sets: the caption takes nothing from them.
  const COLORREF kLeftOver = RGB(7, 7, 7);
  button->Canvas()->Brush()->SetStyle(bsSolid);
  button->Canvas()->Brush()->SetColor(static_cast<TColor>(kLeftOver));
  button->Canvas()->Font()->SetColor(static_cast<TColor>(kLeftOver));
  button->PaintInto(target);
  const TPicture got = Read(target);
  const int x = c.X(extent.cx), y = c.Y;
  const TRect want{refBox.Left - refX + x, refBox.Top - refY + y, refBox.Right - refX + x, refBox.Bottom - refY + y};
  EXPECT_EQ(RectText(InkBox(got, c.Color)), RectText(want)) << "text width " << extent.cx;
  const TRect shadow = InkBox(got, kBlack);
  if (c.TextShadow) {
    // The black copy one pixel right and down: its last column and row stick out from under
    // the text.
    EXPECT_EQ(shadow.Right, want.Right + 1);
    EXPECT_EQ(shadow.Bottom, want.Bottom + 1);
  } else {
    EXPECT_EQ(RectText(shadow), RectText(TRect{})) << "no black pixel without TextShadow";
  }
  EXPECT_EQ(RectText(InkBox(got, kLeftOver)), RectText(TRect{})) << "the text is drawn over a clear background";
}

// y = (Font.Size + 73) div 2 + Font.Height + TextYoff: (8 + 73) div 2 - 11 = 29 for the -11
// font (size 8), (12 + 73) div 2 - 16 = 26 for -16 (size 12).
INSTANTIATE_TEST_SUITE_P(
    Alignments, Caption,
    testing::Values(TCaptionCase{"left", taLeftJustify, 10, 0, -11, hlPlain, true, false, [](int) { return 10; }, 29,
                                 kTextColor},
                    TCaptionCase{"right", taRightJustify, 10, 0, -11, hlPlain, true, false,
                                 [](int tw) { return 73 - 1 - tw - 10; }, 29, kTextColor},
                    TCaptionCase{"centre", taCenter, 10, 0, -11, hlPlain, true, false,
                                 [](int tw) { return 10 + (73 - tw) / 2; }, 29, kTextColor},
                    TCaptionCase{"left_with_offsets", taLeftJustify, 3, -4, -11, hlPlain, true, false,
                                 [](int) { return 3; }, 25, kTextColor},
                    TCaptionCase{"right_with_offsets", taRightJustify, 3, 5, -11, hlPlain, true, false,
                                 [](int tw) { return 73 - 1 - tw - 3; }, 34, kTextColor},
                    TCaptionCase{"left_larger_font", taLeftJustify, 10, 0, -16, hlPlain, true, false,
                                 [](int) { return 10; }, 26, kTextColor},
                    TCaptionCase{"hlLit_keeps_place_and_colour", taLeftJustify, 10, 0, -11, hlLit, true, false,
                                 [](int) { return 10; }, 29, kTextColor},
                    TCaptionCase{"hlPressed_keeps_place_and_colour", taLeftJustify, 10, 0, -11, hlPressed, true,
                                 false, [](int) { return 10; }, 29, kTextColor},
                    TCaptionCase{"hlPressedLit_one_pixel_down_right_in_SelectedTextColor", taLeftJustify, 10, 0, -11,
                                 hlPressedLit, true, false, [](int) { return 11; }, 30, kSelectedTextColor},
                    TCaptionCase{"hlPressedLit_centre_shifted", taCenter, 10, 0, -11, hlPressedLit, true, false,
                                 [](int tw) { return 10 + (73 - tw) / 2 + 1; }, 30, kSelectedTextColor},
                    TCaptionCase{"hlPressedLit_without_OffsetOnDown_in_place", taLeftJustify, 10, 0, -11, hlPressedLit,
                                 false, false, [](int) { return 10; }, 29, kSelectedTextColor},
                    TCaptionCase{"shadow_hlPlain", taLeftJustify, 10, 0, -11, hlPlain, true, true,
                                 [](int) { return 10; }, 29, kTextColor},
                    TCaptionCase{"shadow_hlPressedLit", taRightJustify, 10, 0, -11, hlPressedLit, true, true,
                                 [](int tw) { return 73 - 1 - tw - 10 + 1; }, 30, kSelectedTextColor}),
    CaseName());

TEST_F(PaintTest, LauncherFontHasSize8) {
  // The caption rows above rest on this: the launcher's font, height -11 at 96 pixels per inch.
  EXPECT_EQ(button->Font()->Height(), -11);
  EXPECT_EQ(button->Font()->Size(), 8);
}

// --- Repaint requests -------------------------------------------------------------------------

struct TRequestCase {
  const char* Name;
  std::function<void(THighlightButton&)> Request;
};

class RepaintRequest : public testing::Test, public testing::WithParamInterface<TRequestCase> {};

// Three buttons side by side on a form: a repaint request of the middle one marks all of it and
// nothing of the form or the other two.
TEST_P(RepaintRequest, MarksOnlyThatButton) {
  TForm* host = NewHostForm();
  std::vector<THighlightButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new THighlightButton(host);
    b->SetParent(host);
    b->SetBounds(10 + 80 * i, 10, 73, 73);
    buttons.push_back(b);
  }
  PumpMessages();
  ClearRepaint(host->Handle());
  for (auto* b : buttons) ClearRepaint(b->Handle());

  GetParam().Request(*buttons[1]);

  RECT r{};
  EXPECT_TRUE(GetUpdateRect(buttons[1]->Handle(), &r, FALSE));
  EXPECT_EQ(RectText(TRect{r.left, r.top, r.right, r.bottom}), RectText(TRect{0, 0, 73, 73}));
  EXPECT_FALSE(RepaintPending(host->Handle()));
  EXPECT_FALSE(RepaintPending(buttons[0]->Handle()));
  EXPECT_FALSE(RepaintPending(buttons[2]->Handle()));
  // Painting it touches nobody else either.
  PumpMessages();
  EXPECT_FALSE(RepaintPending(buttons[1]->Handle()));
  EXPECT_FALSE(RepaintPending(host->Handle()));
  EXPECT_FALSE(RepaintPending(buttons[0]->Handle()));
  EXPECT_FALSE(RepaintPending(buttons[2]->Handle()));
  delete host;
}

INSTANTIATE_TEST_SUITE_P(Requests, RepaintRequest,
                         testing::Values(TRequestCase{"caption", [](auto& b) { b.SetCaption("Run"); }},
                                         TRequestCase{"glyph_cells", [](auto& b) { b.SetGlyphs(2); }},
                                         TRequestCase{"selection", [](auto& b) { b.SetSelected(true); }},
                                         TRequestCase{"pointer_lights_it",
                                                      [](auto& b) {
                                                        SendMessageA(b.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
                                                      }}),
                         CaseName());

// --- The end of a paint -----------------------------------------------------------------------

// Dispatches what is queued, at most `limit` messages, and counts the WM_PAINT messages that
// reach `window`: a paint that never ends (a window that is asked to paint again and again) fails
// within this bound instead of spinning.
int PaintsDispatched(HWND window, int limit) {
  int paints = 0;
  MSG msg;
  for (int i = 0; i < limit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_PAINT && msg.hwnd == window) ++paints;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return paints;
}

struct TPaintEndCase {
  const char* Name;
  bool Button;  // the button, or the form that carries it
};

class PaintEnd : public testing::TestWithParam<TPaintEndCase> {};

// A window that painted has nothing left to paint: its WM_PAINT validated the whole update
// region (BeginPaint) and ended the paint (EndPaint), so no second WM_PAINT comes until the next
// request; and the paint gave back the display DC that BeginPaint lent it (EndPaint releases
// it: Windows 95 has five such DCs for all its programs). Nothing is pumped without a bound here.
TEST_P(PaintEnd, OnePaintLeavesNoUpdateRegionNoSecondPaintAndNoDC) {
  auto* host = new TForm(nullptr);
  host->SetBorderStyle(bsNone);
  host->SetBounds(0, 0, 200, 120);
  auto* button = new THighlightButton(host);
  button->SetParent(host);
  button->SetBounds(10, 10, 73, 73);
  host->Show();
  PaintsDispatched(nullptr, 500);
  const HWND window = GetParam().Button ? button->Handle() : host->Handle();
  const unsigned objects = GdiObjectCount();
  for (int request = 0; request < 10; ++request) {
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(PaintsDispatched(window, 500), 1) << "request " << request;
    EXPECT_FALSE(RepaintPending(window)) << "request " << request;
  }
  EXPECT_EQ(GdiObjectCount(), objects) << "GDI objects left by 10 paints";
  delete host;
}

INSTANTIATE_TEST_SUITE_P(Windows, PaintEnd,
                         testing::Values(TPaintEndCase{"button", true}, TPaintEndCase{"form", false}), CaseName());

// --- Canvas objects ---------------------------------------------------------------------------

struct TObjectCase {
  const char* Name;
  std::function<void(TCanvas&)> Draw;    // a drawing call that uses the object
  std::function<void(TCanvas&)> Change;  // a change that makes the canvas drop its handle
  DWORD Kind;
  int Stock;
};

class CanvasObjects : public testing::TestWithParam<TObjectCase> {};

// A paint changes pen, brush and font colours many times. Windows refuses to delete an object
// that is selected into a DC (it stays allocated for good), so whatever the DC holds between
// drawing calls must be an object that is still alive; Wine would delete it late instead.
TEST_P(CanvasObjects, AChangeNeverDeletesWhatTheDeviceContextHolds) {
  const TObjectCase& c = GetParam();
  TBitmap target;
  Blank(target, 20, 20);
  HDC dc = target.Canvas().Handle();
  TCanvas canvas;
  canvas.SetHandle(dc);
  c.Draw(canvas);
  c.Change(canvas);
  HGDIOBJ held = GetCurrentObject(dc, c.Kind);
  SelectObject(dc, GetStockObject(c.Stock));
  EXPECT_NE(GetObjectType(held), 0u) << "the device context held an object already deleted";
  SelectObject(dc, held);
  canvas.SetHandle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasObjects,
    testing::Values(TObjectCase{"pen_colour_after_a_line",
                                [](TCanvas& k) {
                                  k.MoveTo(0, 0);
                                  k.LineTo(5, 5);
                                },
                                [](TCanvas& k) { k.Pen()->SetColor(clRed); }, OBJ_PEN, BLACK_PEN},
                    TObjectCase{"brush_colour_after_a_fill",
                                [](TCanvas& k) {
                                  k.FillRect(TRect{0, 0, 5, 5});
                                },
                                [](TCanvas& k) { k.Brush()->SetColor(clRed); }, OBJ_BRUSH, WHITE_BRUSH},
                    TObjectCase{"font_colour_after_text", [](TCanvas& k) { k.TextOut(0, 0, "A"); },
                                [](TCanvas& k) { k.Font()->SetColor(clRed); }, OBJ_FONT, SYSTEM_FONT},
                    TObjectCase{"font_after_a_measure", [](TCanvas& k) { k.TextWidth("A"); },
                                [](TCanvas& k) { k.Font()->SetHeight(-20); }, OBJ_FONT, SYSTEM_FONT},
                    TObjectCase{"brush_after_a_transparent_copy",
                                [](TCanvas& k) {
                                  TBitmap glyph;
                                  glyph.SetSize(4, 4);
                                  k.BrushCopy(TRect{0, 0, 4, 4}, glyph, TRect{0, 0, 4, 4}, 0);
                                },
                                [](TCanvas& k) { k.Brush()->SetColor(clRed); }, OBJ_BRUSH, WHITE_BRUSH}),
    CaseName());

}  // namespace
