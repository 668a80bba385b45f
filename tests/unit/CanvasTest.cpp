// The canvas and its pens: which GDI objects each drawing call selects into the device context
// (only what it draws with), and the pens, one a resolved colour.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "GdiScopes.h"
#include "Graphics.h"
#include "ObjectCounts.h"
#include "TestBmp.h"

namespace {

enum TUses : unsigned { kPen = 1, kBrush = 2, kFont = 4 };

struct TCanvasCall {
  const char* Name;
  std::function<void(TCanvas&, TBitmap& source)> Call;
  unsigned Uses;  // the objects the call must select; it must leave the others as the DC had them
};

class CanvasSelection : public testing::TestWithParam<TCanvasCall> {};

}  // namespace

TEST_P(CanvasSelection, SelectsWhatTheCallDrawsWithAndNothingElse) {
  const TCanvasCall& c = GetParam();
  TBitmap target, source;
  target.SetSize(20, 20);
  source.SetSize(8, 8);
  HDC dc = target.Canvas().Handle();
  const HGDIOBJ ownPen = GetCurrentObject(dc, OBJ_PEN), ownBrush = GetCurrentObject(dc, OBJ_BRUSH),
                ownFont = GetCurrentObject(dc, OBJ_FONT);
  TCanvas canvas;
  canvas.Pen()->SetColor(clRed);
  canvas.Brush()->SetColor(0xFF0000);  // blue
  canvas.Font()->SetHeight(-13);
  canvas.SetHandle(dc);
  c.Call(canvas, source);
  const struct {
    const char* Kind;
    DWORD Type;
    TUses Use;
    HGDIOBJ Own;
    std::function<HGDIOBJ()> Canvas;
  } kinds[] = {{"pen", OBJ_PEN, kPen, ownPen, [&] { return canvas.Pen()->Handle(); }},
               {"brush", OBJ_BRUSH, kBrush, ownBrush, [&] { return canvas.Brush()->Handle(); }},
               {"font", OBJ_FONT, kFont, ownFont, [&] { return canvas.Font()->Handle(); }}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Kind);
    if (c.Uses & k.Use) EXPECT_EQ(GetCurrentObject(dc, k.Type), k.Canvas()) << "not selected";
    else EXPECT_EQ(GetCurrentObject(dc, k.Type), k.Own) << "selected, though the call does not draw with it";
  }
  // Letting go of the DC gives it back its own objects.
  canvas.SetHandle(nullptr);
  for (const auto& k : kinds) EXPECT_EQ(GetCurrentObject(dc, k.Type), k.Own) << k.Kind;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CanvasSelection,
    testing::Values(
        TCanvasCall{"fill", [](TCanvas& k, TBitmap&) { k.FillRect(TRect{0, 0, 5, 5}); }, kBrush},
        TCanvasCall{"line",
                    [](TCanvas& k, TBitmap&) {
                      k.MoveTo(0, 0);
                      k.LineTo(5, 5);
                    },
                    kPen},
        TCanvasCall{"move", [](TCanvas& k, TBitmap&) { k.MoveTo(3, 3); }, 0},
        TCanvasCall{"polyline", [](TCanvas& k, TBitmap&) { k.Polyline({{0, 0}, {5, 0}, {5, 5}}); }, kPen},
        TCanvasCall{"polyline_runs", [](TCanvas& k, TBitmap&) { k.Polyline({{0, 0}, {5, 0}, {0, 2}, {5, 2}}, {2, 2}); },
                    kPen},
        TCanvasCall{"polyline_one_point", [](TCanvas& k, TBitmap&) { k.Polyline({{1, 1}}); }, 0},
        TCanvasCall{"polyline_runs_not_the_points",
                    [](TCanvas& k, TBitmap&) { k.Polyline({{0, 0}, {5, 0}, {5, 5}}, {2, 2}); }, 0},
        TCanvasCall{"frame",
                    [](TCanvas& k, TBitmap&) {
                      TRect r{0, 0, 10, 10};
                      Frame3D(k, r, clBtnHighlight, clBtnShadow, 2);
                    },
                    kPen},
        TCanvasCall{"text", [](TCanvas& k, TBitmap&) { k.TextOut(0, 0, "A"); }, kFont},
        TCanvasCall{"empty_text", [](TCanvas& k, TBitmap&) { k.TextOut(0, 0, ""); }, 0},
        TCanvasCall{"measure", [](TCanvas& k, TBitmap&) { k.TextWidth("A"); }, kFont},
        TCanvasCall{"draw", [](TCanvas& k, TBitmap& s) { k.Draw(2, 2, s); }, 0},
        TCanvasCall{"copy", [](TCanvas& k, TBitmap& s) { k.CopyRect(TRect{0, 0, 4, 4}, s, TRect{2, 2, 6, 6}); }, 0},
        TCanvasCall{"brush_copy",
                    [](TCanvas& k, TBitmap& s) { k.BrushCopy(TRect{0, 0, 4, 4}, s, TRect{0, 0, 4, 4}, 0); }, 0},
        TCanvasCall{"pixel", [](TCanvas& k, TBitmap&) { k.Pixel(1, 1); }, 0},
        TCanvasCall{"fill_line_and_text",
                    [](TCanvas& k, TBitmap&) {
                      k.FillRect(TRect{0, 0, 5, 5});
                      k.LineTo(5, 5);
                      k.TextOut(0, 0, "A");
                    },
                    kPen | kBrush | kFont}),
    CaseName());

namespace {

// While it lives, a system colour has another value; the old one comes back when it ends.
class TSysColorSwap {
public:
  TSysColorSwap(int index, COLORREF value) : FIndex(index), FOld(GetSysColor(index)) {
    SetSysColors(1, &FIndex, &value);
  }
  ~TSysColorSwap() { SetSysColors(1, &FIndex, &FOld); }
  TSysColorSwap(const TSysColorSwap&) = delete;
  TSysColorSwap& operator=(const TSysColorSwap&) = delete;

private:
  int FIndex;
  COLORREF FOld;
};

COLORREF PenColour(HPEN pen) {
  LOGPEN log{};
  GetObjectA(pen, sizeof log, &log);
  return log.lopnColor;
}

// The colour that a line drawn with the pen leaves.
COLORREF LineColour(const TPen& pen) {
  TBitmap target;
  target.SetSize(4, 4);
  TCanvas& canvas = target.Canvas();
  canvas.Pen()->SetColor(pen.Color());
  canvas.MoveTo(0, 1);
  canvas.LineTo(4, 1);
  GdiFlush();
  return canvas.Pixel(1, 1);
}

}  // namespace

TEST(PenCache, OnePenAResolvedColourAndANewOneWhenTheSystemColourChanges) {
  TPen shadow, sameName, sameValue, red;
  shadow.SetColor(clBtnShadow);
  sameName.SetColor(clBtnShadow);
  sameValue.SetColor(static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW)));
  red.SetColor(clRed);
  const HPEN pen = shadow.Handle();
  EXPECT_EQ(PenColour(pen), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shadow.Handle(), pen) << "asked again";
  EXPECT_EQ(sameName.Handle(), pen);
  EXPECT_EQ(sameValue.Handle(), pen) << "the colour the system colour resolves to";
  EXPECT_NE(red.Handle(), pen);
  EXPECT_EQ(PenColour(red.Handle()), static_cast<COLORREF>(RGB(255, 0, 0)));

  const COLORREF other = GetSysColor(COLOR_BTNSHADOW) ^ 0x204080;
  {
    const TSysColorSwap swap(COLOR_BTNSHADOW, other);
    ASSERT_EQ(GetSysColor(COLOR_BTNSHADOW), other);
    const HPEN changed = shadow.Handle();
    EXPECT_NE(changed, pen);
    EXPECT_EQ(PenColour(changed), other);
    EXPECT_EQ(LineColour(shadow), other) << "a line in the changed system colour";
  }
  EXPECT_EQ(shadow.Handle(), pen) << "the colour back, its pen again";
  EXPECT_EQ(LineColour(shadow), GetSysColor(COLOR_BTNSHADOW));
}

// --- lines through several points in one call -----------------------------------------------

namespace {

using TStrokes = std::vector<std::vector<TPoint>>;

struct TPolylineCase {
  const char* Name;
  TStrokes Strokes;                        // each drawn as MoveTo to its first point, LineTo to the rest
  std::function<void(TCanvas&)> Polyline;  // the same points in one call
  bool Draws;                              // whether anything shows
};

class CanvasPolyline : public testing::TestWithParam<TPolylineCase> {};

// The pixels of a 12 x 12 white picture after the drawing in black, row by row.
std::vector<std::uint32_t> Drawn(const std::function<void(TCanvas&)>& draw) {
  TBitmap target;
  target.SetSize(12, 12);
  TCanvas& canvas = target.Canvas();
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(TRect{0, 0, 12, 12});
  canvas.Pen()->SetColor(clBlack);
  draw(canvas);
  GdiFlush();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) pixels.push_back(canvas.Pixel(x, y));
  return pixels;
}

void DrawStrokes(TCanvas& canvas, const TStrokes& strokes) {
  for (const auto& stroke : strokes) {
    canvas.MoveTo(stroke[0].X, stroke[0].Y);
    for (size_t i = 1; i < stroke.size(); ++i) canvas.LineTo(stroke[i].X, stroke[i].Y);
  }
}

}  // namespace

TEST_P(CanvasPolyline, DrawsTheSamePixelsAsMoveToAndLineToAndKeepsThePosition) {
  const TPolylineCase& c = GetParam();
  // A line from a position set before the call, after it: the call leaves that position as it was.
  const auto oneCall = Drawn([&](TCanvas& k) {
    k.MoveTo(11, 11);
    c.Polyline(k);
    k.LineTo(11, 8);
  });
  const auto lines = Drawn([&](TCanvas& k) {
    DrawStrokes(k, c.Strokes);
    k.MoveTo(11, 11);
    k.LineTo(11, 8);
  });
  EXPECT_EQ(oneCall, lines);
  EXPECT_EQ(Drawn([&](TCanvas& k) { DrawStrokes(k, c.Strokes); }) != Drawn([](TCanvas&) {}), c.Draws);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasPolyline,
    testing::Values(
        TPolylineCase{"corner", {{{1, 1}, {8, 1}, {8, 8}}}, [](TCanvas& k) { k.Polyline({{1, 1}, {8, 1}, {8, 8}}); },
                      true},
        TPolylineCase{"back_and_up", {{{8, 8}, {1, 8}, {1, 1}}},
                      [](TCanvas& k) { k.Polyline({{8, 8}, {1, 8}, {1, 1}}); }, true},
        TPolylineCase{"diagonals", {{{0, 0}, {6, 3}, {2, 9}}}, [](TCanvas& k) { k.Polyline({{0, 0}, {6, 3}, {2, 9}}); },
                      true},
        TPolylineCase{"two_runs", {{{1, 2}, {9, 2}}, {{3, 9}, {3, 4}}},
                      [](TCanvas& k) { k.Polyline({{1, 2}, {9, 2}, {3, 9}, {3, 4}}, {2, 2}); }, true},
        TPolylineCase{"runs_of_three_and_two", {{{0, 5}, {4, 5}, {4, 0}}, {{10, 0}, {6, 0}}},
                      [](TCanvas& k) { k.Polyline({{0, 5}, {4, 5}, {4, 0}, {10, 0}, {6, 0}}, {3, 2}); }, true},
        TPolylineCase{"runs_of_no_length", {{{4, 4}, {4, 4}}, {{6, 6}, {6, 6}}},
                      [](TCanvas& k) { k.Polyline({{4, 4}, {4, 4}, {6, 6}, {6, 6}}, {2, 2}); }, false},
        TPolylineCase{"one_point", {{{5, 5}}}, [](TCanvas& k) { k.Polyline({{5, 5}}); }, false},
        TPolylineCase{"runs_not_the_points", {}, [](TCanvas& k) { k.Polyline({{1, 1}, {8, 1}, {8, 8}}, {2, 2}); },
                      false},
        TPolylineCase{"a_run_of_one_point", {}, [](TCanvas& k) { k.Polyline({{1, 1}, {8, 1}, {8, 8}}, {1, 2}); },
                      false}),
    CaseName());

// --- transparent copies -----------------------------------------------------------------------

namespace {

// A picture's pixels as 0x00RRGGBB, row 0 at the top: read from and written to its bits.
BITMAPINFO TopDown32(const TBitmap& picture) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = picture.Width();
  bi.bmiHeader.biHeight = -picture.Height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return bi;
}
std::vector<std::uint32_t> Pixels(const TBitmap& picture) {
  BITMAPINFO bi = TopDown32(picture);
  std::vector<std::uint32_t> pixels(static_cast<size_t>(picture.Width()) * picture.Height());
  TWindowDC screen(nullptr);
  GdiFlush();
  GetDIBits(screen.Handle(), picture.Handle(), 0, picture.Height(), pixels.data(), &bi, DIB_RGB_COLORS);
  return pixels;
}
void SetPixels(TBitmap& picture, const std::vector<std::uint32_t>& pixels) {
  const BITMAPINFO bi = TopDown32(picture);
  TWindowDC screen(nullptr);
  SetDIBits(screen.Handle(), picture.Handle(), 0, picture.Height(), pixels.data(), &bi, DIB_RGB_COLORS);
}

struct TTransparentCopy {
  TRect Source;
  TPoint Dest;
  TColor Brush;
};

}  // namespace

// The copies share one scratch surface: each one, smaller or larger than the ones before it, wider
// or taller, shows exactly its own source with the key colour in the brush colour, and nothing
// else. The sizes go beyond any other test's, so that the surface grows here. A 24-bit picture is
// read from its rows, one of any other depth through a blit from its DC: both ways give the same.
TEST(TransparentCopy, ShowsTheSourceWithTheKeyInTheBrushColourWhateverTheCopiesBefore) {
  constexpr int kSize = 330;
  constexpr std::uint32_t kKey = 0x010203, kMarker = 0x090909;
  std::vector<std::uint32_t> from(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      from[y * kSize + x] = (x * 7 + y * 3) % 5 == 0 ? kKey : (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 1) * 0xC8;
  TBitmap rows24, deeper, target;
  rows24.SetSize(kSize, kSize);
  SetPixels(rows24, from);
  std::vector<std::uint8_t> bmp32 = BlankBmp(kSize, kSize, 32);
  for (int y = 0; y < kSize; ++y)  // bottom-up rows of B, G, R, 0
    for (int x = 0; x < kSize; ++x) Put32(bmp32, 54 + ((kSize - 1 - y) * kSize + x) * 4, from[y * kSize + x]);
  deeper.LoadFromBmp(bmp32);
  ASSERT_NE(rows24.Pixel24(0, 0), nullptr);
  ASSERT_EQ(deeper.Pixel24(0, 0), nullptr);
  target.SetSize(kSize, kSize);
  const TTransparentCopy copies[] = {
      {{3, 2, 8, 6}, {1, 1}, clWhite},                 // small
      {{0, 10, 300, 17}, {20, 4}, clBtnFace},          // wider
      {{40, 5, 49, 315}, {2, 9}, 0x3264C8},            // taller, narrower than the surface
      {{0, 0, kSize, kSize}, {0, 0}, clWhite},         // larger both ways
      {{100, 200, 103, 203}, {300, 300}, 0x3264C8}};  // small again
  for (TBitmap* source : {&rows24, &deeper, &rows24}) {
    for (const TTransparentCopy& c : copies) {
      SCOPED_TRACE(testing::Message() << source->BitCount() << " bits, " << c.Source.Width() << " x "
                                      << c.Source.Height());
      SetPixels(target, std::vector<std::uint32_t>(kSize * kSize, kMarker));
      TCanvas& canvas = target.Canvas();
      canvas.Brush()->SetColor(c.Brush);
      const TRect dest{c.Dest.X, c.Dest.Y, c.Dest.X + c.Source.Width(), c.Dest.Y + c.Source.Height()};
      // The key as GetPixel gives it (0x00BBGGRR).
      canvas.BrushCopy(dest, *source, c.Source, RGB(0x01, 0x02, 0x03));
      const std::uint32_t brush = ColorToRGB(c.Brush);
      const std::uint32_t fill = (brush & 0xFF) << 16 | (brush & 0xFF00) | (brush >> 16 & 0xFF);
      const std::vector<std::uint32_t> shown = Pixels(target);
      int wrong = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          std::uint32_t want = kMarker;
          if (x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom) {
            want = from[(y - dest.Top + c.Source.Top) * kSize + x - dest.Left + c.Source.Left];
            if (want == kKey) want = fill;
          }
          if ((shown[y * kSize + x] & 0xFFFFFF) != want && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << shown[y * kSize + x] << ", not " << want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A picture's pixel as the canvas reads it, whether the picture's rows are read straight (24 bits,
// bottom-up) or through its DC; outside the picture, none.
TEST(BitmapPixel, ReadsThePictureAsItsCanvasDoes) {
  std::vector<std::uint8_t> bmp = BlankBmp(5, 3, 24), topDown = bmp, bmp32 = BlankBmp(5, 3, 32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t c = static_cast<std::uint32_t>(x * 40 + 1) << 16 | (y * 70 + 2) << 8 | (x * 9 + y + 3);
      for (int i = 0; i < 3; ++i) {
        bmp[54 + (2 - y) * 16 + x * 3 + i] = static_cast<std::uint8_t>(c >> (8 * i));  // stride 16: 15 padded
        topDown[54 + y * 16 + x * 3 + i] = static_cast<std::uint8_t>(c >> (8 * i));
      }
      Put32(bmp32, 54 + ((2 - y) * 5 + x) * 4, c);
    }
  Put32(topDown, 22, static_cast<std::uint32_t>(-3));
  TBitmap bottomUp, fromTop, deeper;
  bottomUp.LoadFromBmp(bmp);
  fromTop.LoadFromBmp(topDown);
  deeper.LoadFromBmp(bmp32);
  ASSERT_NE(bottomUp.Pixel24(0, 0), nullptr);
  ASSERT_EQ(fromTop.Pixel24(0, 0), nullptr);
  for (TBitmap* picture : {&bottomUp, &fromTop, &deeper}) {
    TBitmap drawn;
    drawn.SetSize(5, 3);
    drawn.Canvas().Draw(0, 0, *picture);
    GdiFlush();
    for (int y = -1; y <= 3; ++y)
      for (int x = -1; x <= 5; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < 5 && y < 3;
        const std::uint32_t want = inside ? static_cast<std::uint32_t>(RGB(x * 40 + 1, y * 70 + 2, x * 9 + y + 3)) : 0xFFFFFFFFu;
        EXPECT_EQ(picture->Pixel(x, y), want) << picture->BitCount() << " bits, (" << x << ", " << y << ")";
        if (inside) {
          EXPECT_EQ(drawn.Canvas().Pixel(x, y), want) << "drawn, (" << x << ", " << y << ")";
        }
      }
  }
}

// --- a memory DC with a bitmap selected (TMemoryDC): given back whole -----------------------------

namespace {

struct TMemoryDCUse {
  const char* Name;
  std::function<void()> Use;  // makes what holds a memory DC, draws through it, and ends it
};

class MemoryDCRelease : public testing::TestWithParam<TMemoryDCUse> {};

}  // namespace

TEST_P(MemoryDCRelease, LeavesNoGdiObjectBehind) {
  GetParam().Use();  // once before counting: what the system makes on first use stays out
  const unsigned before = GdiObjectCount();
  for (int i = 0; i < 3; ++i) GetParam().Use();
  EXPECT_EQ(GdiObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, MemoryDCRelease,
    testing::Values(
        TMemoryDCUse{"MemoryDCWithABitmap",
                     [] {
                       const TGdiObject<HBITMAP> bitmap(CreateBitmap(8, 8, 1, 32, nullptr));
                       const TMemoryDC dc(bitmap.Handle());
                       SetPixel(dc.Handle(), 1, 1, RGB(1, 2, 3));
                     }},
        TMemoryDCUse{"MemoryDCWithoutABitmap", [] { const TMemoryDC dc(nullptr); }},
        TMemoryDCUse{"PictureCanvas",
                     [] {
                       TBitmap picture;
                       picture.SetSize(8, 8);
                       picture.Canvas().Pixel(1, 1);
                     }},
        TMemoryDCUse{"EmptyPictureCanvas", [] { TBitmap().Canvas(); }},
        TMemoryDCUse{"PictureEmptiedAfterItsCanvas",
                     [] {
                       TBitmap picture;
                       picture.SetSize(8, 8);
                       picture.Canvas().Pixel(1, 1);
                       picture.SetSize(0, 0);
                     }}),
    CaseName());
