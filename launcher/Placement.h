// Where the launcher window goes: centred horizontally, 13 pixels above the vertical centre.
// Signed division truncating toward zero, and no clamping to the screen. Needs no Windows.
#pragma once

#include "DisplayScale.h"

struct TWindowOrigin {
  int Left;
  int Top;
  bool operator==(const TWindowOrigin&) const = default;
};

constexpr int kRaiseAboveCentre = 13;

// The origin on the screen, in its pixels, of a window of width x height of its own pixels shown
// at the scale: its size and its raise are the scale's times theirs, each rounded.
constexpr TWindowOrigin CentredOrigin(int screenWidth, int screenHeight, int width, int height,
                                      TDisplayScale scale = {}) {
  return TWindowOrigin{(screenWidth - scale.ToScreen(width)) / 2,
                       (screenHeight - scale.ToScreen(height)) / 2 - scale.ToScreen(kRaiseAboveCentre)};
}
