#include <gtest/gtest.h>

#include "CaseName.h"

#include "Placement.h"

namespace {

struct TPlacementCase {
  const char* Name;
  int ScreenWidth, ScreenHeight;
  TWindowOrigin Expected;
};

class Placement : public testing::TestWithParam<TPlacementCase> {};

struct TScaledPlacementCase {
  const char* Name;
  int ScreenWidth, ScreenHeight, Dpi;
  TWindowOrigin Expected;
};

class ScaledPlacement : public testing::TestWithParam<TScaledPlacementCase> {};

}  // namespace

TEST_P(Placement, CentredThirteenPixelsAboveTheMiddle) {
  const TPlacementCase& c = GetParam();
  EXPECT_EQ(CentredOrigin(c.ScreenWidth, c.ScreenHeight, 600, 450), c.Expected);
}

// Signed division truncating toward zero, no clamping: small screens put the window partly off.
INSTANTIATE_TEST_SUITE_P(Screens, Placement,
                         testing::Values(TPlacementCase{"vga", 640, 480, {20, 2}},
                                         TPlacementCase{"svga", 800, 600, {100, 62}},
                                         TPlacementCase{"xga", 1024, 768, {212, 146}},
                                         // An odd leftover pixel goes to the right and the bottom.
                                         TPlacementCase{"odd_width_left_over", 801, 600, {100, 62}},
                                         TPlacementCase{"odd_height_left_over", 800, 601, {100, 62}},
                                         TPlacementCase{"exactly_the_window", 600, 450, {0, -13}},
                                         TPlacementCase{"one_pixel_smaller", 599, 449, {0, -13}},
                                         TPlacementCase{"three_pixels_smaller", 597, 447, {-1, -14}}),
                         CaseName());

// At a scale the window is ToScreen(600) x ToScreen(450), raised ToScreen(13), all in the screen's
// pixels: 900 x 675 raised 20 (19.5 rounded up) at 144, 1200 x 900 raised 26 at 192.
TEST_P(ScaledPlacement, CentredThirteenScaledPixelsAboveTheMiddle) {
  const TScaledPlacementCase& c = GetParam();
  EXPECT_EQ(CentredOrigin(c.ScreenWidth, c.ScreenHeight, 600, 450, TDisplayScale{c.Dpi}), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledPlacement,
                         testing::Values(TScaledPlacementCase{"sxga_at_144", 1280, 1024, 144, {190, 154}},
                                         TScaledPlacementCase{"full_hd_at_144", 1920, 1080, 144, {510, 182}},
                                         TScaledPlacementCase{"uxga_at_192", 1600, 1200, 192, {200, 124}},
                                         TScaledPlacementCase{"four_k_at_192", 3840, 2160, 192, {1320, 604}},
                                         TScaledPlacementCase{"at_96_as_ever", 800, 600, 96, {100, 62}}),
                         CaseName());
