// The launcher window at the display's scales: the scale the library takes from the system, the
// window's size and place on the screen and its buttons', every look drawn as the look at 1
// scaled, and the pointer mapped back to the window's own pixels. The system's answers come from a
// stand-in display device (TDisplayAt), the one switch of the scale.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

// While it lives, the class library's display answers as a screen of `dpi` dots an inch to a
// process that the system treats as aware of it (or not).
class TDisplayAt : public TDisplayDevice {
public:
  explicit TDisplayAt(int dpi, bool aware = true) : FDpi(dpi), FAware(aware) {}
  TDisplayAt(const TDisplayAt&) = delete;
  TDisplayAt& operator=(const TDisplayAt&) = delete;
  int LogPixelsX() override { return FDpi; }
  int LogPixelsY() override { return FDpi; }
  bool DpiAware() override { return FAware; }

private:
  int FDpi;
  bool FAware;
  TStandIn<TDisplayDevice*> FInPlace{DisplayDeviceInUse(), this};  // last: the device is whole first
};

// The screen's pixels of one control's own repaint (not its child windows'), at the scale in force.
struct TShot {
  int W = 0, H = 0;
  std::vector<std::uint32_t> Pixels;  // 0xRRGGBB, row by row
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * W + x]; }
};

TShot ShotOf(TCustomControl& control) {
  RECT r;
  GetClientRect(control.Handle(), &r);
  TBitmap surface;
  surface.SetSize(r.right, r.bottom);
  control.PaintSelf(surface.Canvas().Handle());
  GdiFlush();
  TShot shot{r.right, r.bottom, {}};
  for (int y = 0; y < shot.H; ++y)
    for (int x = 0; x < shot.W; ++x) {
      const std::uint8_t* p = surface.Pixel24(x, y);
      shot.Pixels.push_back(p[2] << 16 | p[1] << 8 | p[0]);
    }
  return shot;
}

// The Run button brought to a look the way the user does, by its window's messages at the screen's
// point (the button's client area, in the screen's pixels).
enum TLook { kPlain, kLit, kHeld, kSelected };
const char* const kLookNames[] = {"plain", "lit", "held", "selected"};

void BringToLook(THighlightButton* button, TLook look, POINT inside) {
  const LPARAM at = MAKELPARAM(inside.x, inside.y);
  if (look == kLit || look == kHeld) SendMessageA(button->Handle(), WM_MOUSEMOVE, 0, at);
  if (look == kHeld) SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  if (look == kSelected) button->SetSelected(true);
  PumpMessages();
}

// The launcher window's own pixels (its background) and the Run button's in each look, at the
// scale in force.
struct TLooks {
  TShot Window;
  std::vector<TShot> Button;
};

TLooks LooksAt(int dpi) {
  TDisplayAt display(dpi);
  TLooks looks;
  const int k = dpi / 96 > 0 ? dpi / 96 : 1;
  for (TLook look : {kPlain, kLit, kHeld, kSelected}) {
    auto form = LoadLauncherWindow();
    if (look == kPlain) looks.Window = ShotOf(*form);
    BringToLook(form->RunButton, look, POINT{5 * k, 5 * k});
    looks.Button.push_back(ShotOf(*form->RunButton));
  }
  return looks;
}

// The sharp bilinear enlargement of a picture, computed another way than the library's: each
// pixel enlarged to a whole block (whole scale k), then each screen pixel the average of the area
// of that enlarged picture that it covers (a box filter).
TShot SharpBilinear(const TShot& source, int k, int w, int h) {
  TShot out{w, h, {}};
  const double fx = static_cast<double>(source.W * k) / w, fy = static_cast<double>(source.H * k) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum[3] = {0, 0, 0}, area = 0;
      const double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
      for (int by = static_cast<int>(y0); by < std::ceil(y1); ++by)
        for (int bx = static_cast<int>(x0); bx < std::ceil(x1); ++bx) {
          const double cover = (std::min<double>(bx + 1, x1) - std::max<double>(bx, x0)) *
                               (std::min<double>(by + 1, y1) - std::max<double>(by, y0));
          const std::uint32_t c = source.At(bx / k, by / k);
          for (int i = 0; i < 3; ++i) sum[i] += cover * ((c >> (16 - 8 * i)) & 0xFF);
          area += cover;
        }
      std::uint32_t c = 0;
      for (int i = 0; i < 3; ++i) c = c << 8 | static_cast<std::uint32_t>(std::lround(sum[i] / area));
      out.Pixels.push_back(c);
    }
  return out;
}

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                               static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// --- the scale taken from the system -------------------------------------------------------------

struct TScreenScaleCase {
  const char* Name;
  int Dpi;
  bool Aware, PaletteScreen;
  int Scale;          // Screen.Scale().Dpi
  int PixelsPerInch;  // the windows' own pixels' (their fonts')
};

class ScreenScale : public testing::TestWithParam<TScreenScaleCase> {};

TEST_P(ScreenScale, ComesFromTheSystemsAnswers) {
  const TScreenScaleCase& c = GetParam();
  TDisplayAt display(c.Dpi, c.Aware);
  std::unique_ptr<TPaletteScreen> palette(c.PaletteScreen ? new TPaletteScreen : nullptr);
  EXPECT_EQ(Screen.Scale().Dpi, c.Scale);
  EXPECT_EQ(Screen.PixelsPerInch(), c.PixelsPerInch);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenScale,
                         testing::Values(TScreenScaleCase{"at_96", 96, true, false, 96, 96},
                                         TScreenScaleCase{"at_120", 120, true, false, 120, 96},
                                         TScreenScaleCase{"at_144", 144, true, false, 144, 96},
                                         TScreenScaleCase{"at_192", 192, true, false, 192, 96},
                                         TScreenScaleCase{"at_288", 288, true, false, 288, 96},
                                         TScreenScaleCase{"not_aware", 192, false, false, 96, 192},
                                         TScreenScaleCase{"palette_screen", 192, true, true, 96, 192}),
                         CaseName());

// --- the window's size and place ----------------------------------------------------------------

struct TPlaceCase {
  const char* Name;
  int Dpi;
  int Width, Height, Raise;  // the window on the screen
  RECT RunButton;            // in the window's client area, in the screen's pixels
};

class ScaledPlace : public testing::TestWithParam<TPlaceCase> {};

RECT ClientRectOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_P(ScaledPlace, WindowAndButtonsStandAtTheirBoundsTimesTheScale) {
  const TPlaceCase& c = GetParam();
  TDisplayAt display(c.Dpi);
  auto form = LoadLauncherWindow();
  RECT window;
  GetWindowRect(form->Handle(), &window);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(window.left, (sw - c.Width) / 2);
  EXPECT_EQ(window.top, (sh - c.Height) / 2 - c.Raise);
  EXPECT_EQ(window.right - window.left, c.Width);
  EXPECT_EQ(window.bottom - window.top, c.Height);
  // The layout stays in the window's own pixels.
  EXPECT_EQ(form->Width(), 600);
  EXPECT_EQ(form->Height(), 450);
  const RECT run = ClientRectOf(form->RunButton->Handle());
  EXPECT_EQ(run.left, c.RunButton.left);
  EXPECT_EQ(run.top, c.RunButton.top);
  EXPECT_EQ(run.right, c.RunButton.right);
  EXPECT_EQ(run.bottom, c.RunButton.bottom);
  for (THighlightButton* button : LauncherButtons(*form)) {
    const RECT r = ClientRectOf(button->Handle());
    const double s = c.Dpi / 96.0;
    EXPECT_EQ(r.left, std::lround(button->Left() * s)) << button->Name();
    EXPECT_EQ(r.top, std::lround(button->Top() * s)) << button->Name();
    EXPECT_EQ(r.right - r.left, std::lround(button->Width() * s)) << button->Name();
    EXPECT_EQ(r.bottom - r.top, std::lround(button->Height() * s)) << button->Name();
  }
}

// The Run button stands at (504, 120), 73 x 73.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledPlace,
                         testing::Values(TPlaceCase{"at_144", 144, 900, 675, 20, {756, 180, 866, 290}},
                                         TPlaceCase{"at_192", 192, 1200, 900, 26, {1008, 240, 1154, 386}}),
                         CaseName());

// --- drawing --------------------------------------------------------------------------------

// At 192 every screen pixel of the window's background and of each look of a button is the pixel
// of the same look at 96 that it enlarges: (x / 2, y / 2).
TEST(ScaledDrawing, AtAWholeScaleEveryPixelIsABlockOfTheLookAt96) {
  const TLooks at96 = LooksAt(96), at192 = LooksAt(192);
  auto expectBlocks = [](const TShot& one, const TShot& two, const std::string& what) {
    ASSERT_EQ(two.W, one.W * 2) << what;
    ASSERT_EQ(two.H, one.H * 2) << what;
    int wrong = 0;
    for (int y = 0; y < two.H; ++y)
      for (int x = 0; x < two.W; ++x)
        if (two.At(x, y) != one.At(x / 2, y / 2) && ++wrong <= 3)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << two.At(x, y)
                        << ", the look at 96 has " << one.At(x / 2, y / 2);
    EXPECT_EQ(wrong, 0) << what;
  };
  expectBlocks(at96.Window, at192.Window, "the window's background");
  for (std::size_t i = 0; i < at96.Button.size(); ++i) expectBlocks(at96.Button[i], at192.Button[i], kLookNames[i]);
  // The looks differ from one another: each is its own look, not one picture kept for all.
  EXPECT_NE(at192.Button[kPlain].Pixels, at192.Button[kLit].Pixels);
  EXPECT_NE(at192.Button[kPlain].Pixels, at192.Button[kHeld].Pixels);
}

// At 144 each look is the look at 96 enlarged to 2x by whole blocks, then reduced to its size at
// 144 by averaging: computed here by a box filter, which the system's HALFTONE reduction follows
// within a tolerance (Wine's, measured: at most 52 levels at the worst pixel, an edge, and 3.0 on
// average). Nearest neighbour alone, which doubles every other pixel and blends none,
// misses by 82 to 161 levels at the worst pixel, 2.0 to 7.5 on average.
TEST(ScaledDrawing, AtAFractionalScaleEachLookIsTheSharpBilinearEnlargement) {
  const TLooks at96 = LooksAt(96), at144 = LooksAt(144);
  static constexpr int kTolerance = 64;      // levels of 255, at the worst pixel
  static constexpr double kMeanLimit = 3.5;  // on average
  auto expectClose = [](const TShot& one, const TShot& scaled, const std::string& what) {
    const TShot expected = SharpBilinear(one, 2, scaled.W, scaled.H);
    int worst = 0;
    double total = 0;
    for (std::size_t i = 0; i < expected.Pixels.size(); ++i) {
      const int d = ChannelDifference(expected.Pixels[i], scaled.Pixels[i]);
      worst = std::max(worst, d);
      total += d;
    }
    EXPECT_LE(worst, kTolerance) << what;
    EXPECT_LE(total / expected.Pixels.size(), kMeanLimit) << what;
  };
  ASSERT_EQ(at144.Window.W, 900);
  ASSERT_EQ(at144.Button[kPlain].W, 110);
  expectClose(at96.Window, at144.Window, "the window's background");
  for (std::size_t i = 0; i < at96.Button.size(); ++i) expectClose(at96.Button[i], at144.Button[i], kLookNames[i]);
}

// --- the pointer ------------------------------------------------------------------------------

// One pointer message to a button's window, at a point of its client area in the screen's pixels.
struct TPointerStep {
  UINT Message;
  int X, Y;
  bool Lit;  // the button's highlight after it (a click clears it with the selection)
};

struct TPointerCase {
  const char* Name;
  std::vector<TPointerStep> Steps;
  int Clicks;
};

class ScaledPointer : public testing::TestWithParam<TPointerCase> {};

// At 192 the Run button is 146 screen pixels wide: 145 is its last, 146 is past it.
TEST_P(ScaledPointer, TheButtonSeesThePointInItsOwnPixels) {
  const TPointerCase& c = GetParam();
  TDisplayAt display(192);
  auto form = LoadLauncherWindow();
  THighlightButton* button = form->RunButton;
  int clicks = 0;
  button->SetOnClick([&clicks](TObject*) { ++clicks; });
  for (std::size_t i = 0; i < c.Steps.size(); ++i) {
    const TPointerStep& step = c.Steps[i];
    SendMessageA(button->Handle(), step.Message, step.Message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                 MAKELPARAM(step.X, step.Y));
    EXPECT_EQ(button->Highlighted(), step.Lit) << "step " << i << " at (" << step.X << ", " << step.Y << ")";
    EXPECT_EQ(GetCapture() == button->Handle(), step.Lit || button->MouseHeld()) << "step " << i;
  }
  EXPECT_EQ(clicks, c.Clicks);
  ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(
    At192, ScaledPointer,
    testing::Values(
        TPointerCase{"hover_lights_it_to_its_last_scaled_pixel",
                     {{WM_MOUSEMOVE, 145, 145, true}, {WM_MOUSEMOVE, 146, 20, false}, {WM_MOUSEMOVE, 100, 100, true},
                      {WM_MOUSEMOVE, 20, 146, false}},
                     0},
        TPointerCase{"press_and_release_over_it_clicks",
                     {{WM_MOUSEMOVE, 140, 140, true}, {WM_LBUTTONDOWN, 140, 140, true}, {WM_LBUTTONUP, 140, 140, false}},
                     1},
        TPointerCase{"release_outside_clicks_nothing",
                     {{WM_MOUSEMOVE, 140, 140, true},
                      {WM_LBUTTONDOWN, 140, 140, true},
                      {WM_MOUSEMOVE, 150, 140, false},
                      {WM_LBUTTONUP, 150, 140, false}},
                     0}),
    CaseName());

// A click at the Run button's scaled place (its last screen pixel, which only the mapping puts
// inside it) runs its action: the viewer is found and started.
TEST(ScaledPointerClick, AtTheScaledRunButtonStartsTheViewer) {
  TDisplayAt display(192);
  TLaunchSystemSwap launch;
  std::vector<std::string> started;
  launch->FileExists = [](const std::string& path) { return path == "C:\\Zelko97\\viwin.exe"; };
  launch->Start = [&started](const std::string& commandLine, int) {
    started.push_back(commandLine);
    return 0ul;
  };
  auto form = LoadLauncherWindow();
  ClickOn(form->RunButton, 144, 144);
  PumpMessages();
  EXPECT_EQ(started, std::vector<std::string>{"C:\\Zelko97\\viwin.exe zelko97.app"});
  ReleaseCapture();
}

}  // namespace
