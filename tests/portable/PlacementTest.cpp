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
