#include <gtest/gtest.h>

#include "CaseName.h"

#include "DisplayScale.h"

namespace {

struct TScaleCase {
  const char* Name;
  int LogPixels;
  bool DpiAware, PaletteBased;
  int Dpi;             // the scale, as dots an inch
  int Window, Button;  // 600 and 73 window pixels, in the screen's
};

class ScaleRule : public testing::TestWithParam<TScaleCase> {};

struct TPointCase {
  const char* Name;
  int Dpi;
  int Length;  // window pixels
};

class PointMapping : public testing::TestWithParam<TPointCase> {};

}  // namespace

TEST_P(ScaleRule, FollowsTheScreenWhereTheSystemHonoursAwareness) {
  const TScaleCase& c = GetParam();
  const TDisplayScale scale = ScaleFor(c.LogPixels, c.DpiAware, c.PaletteBased);
  EXPECT_EQ(scale.Dpi, c.Dpi);
  EXPECT_EQ(scale.ToScreen(600), c.Window);
  EXPECT_EQ(scale.ToScreen(73), c.Button);
  EXPECT_EQ(scale.ToWindowLength(c.Window), 600);
  EXPECT_EQ(scale.ToWindowLength(c.Button), 73);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleRule,
    testing::Values(TScaleCase{"at_96", 96, true, false, 96, 600, 73},
                    TScaleCase{"at_120", 120, true, false, 120, 750, 91},
                    TScaleCase{"at_144", 144, true, false, 144, 900, 110},
                    TScaleCase{"at_168", 168, true, false, 168, 1050, 128},
                    TScaleCase{"at_192", 192, true, false, 192, 1200, 146},
                    TScaleCase{"at_240", 240, true, false, 240, 1500, 183},
                    TScaleCase{"at_288", 288, true, false, 288, 1800, 219},
                    TScaleCase{"not_aware_at_192", 192, false, false, 96, 600, 73},
                    TScaleCase{"palette_screen_at_192", 192, true, true, 96, 600, 73},
                    TScaleCase{"below_96_is_96", 72, true, false, 96, 600, 73},
                    TScaleCase{"no_answer_is_96", 0, true, false, 96, 600, 73},
                    TScaleCase{"above_480_is_480", 960, true, false, 480, 3000, 365}),
    CaseName());

// Each screen pixel of a window's ToScreen(length) maps, in order, to a window pixel inside it,
// every window pixel is met, each by the screen pixels that show it; a point before or past the
// window stays before or past it.
TEST_P(PointMapping, ScreenPixelsMapOntoTheWindowsOwnInOrder) {
  const TPointCase& c = GetParam();
  const TDisplayScale scale{c.Dpi};
  const int screenLength = scale.ToScreen(c.Length);
  int previous = -1;
  for (int p = 0; p < screenLength; ++p) {
    const int w = scale.ToWindowPoint(p, c.Length);
    ASSERT_TRUE(w == previous || w == previous + 1) << "screen pixel " << p << " -> " << w;
    previous = w;
  }
  EXPECT_EQ(previous, c.Length - 1);
  EXPECT_EQ(scale.ToWindowPoint(-1, c.Length), -1);
  EXPECT_EQ(scale.ToWindowPoint(screenLength, c.Length), c.Length);
  EXPECT_LT(scale.ToWindowPoint(-screenLength, c.Length), -c.Length + 1);
  if (scale.Whole()) {
    for (int p = 0; p < screenLength; ++p) ASSERT_EQ(scale.ToWindowPoint(p, c.Length), p / (c.Dpi / 96));
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PointMapping,
                         testing::Values(TPointCase{"button_at_96", 96, 73}, TPointCase{"button_at_120", 120, 73},
                                         TPointCase{"button_at_144", 144, 73},
                                         TPointCase{"button_at_192", 192, 73},
                                         TPointCase{"button_at_240", 240, 73},
                                         TPointCase{"window_at_144", 144, 450},
                                         TPointCase{"window_at_288", 288, 600}),
                         CaseName());
