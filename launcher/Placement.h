// Where the launcher window goes: centred horizontally, 13 pixels above the vertical centre.
// Signed division truncating toward zero, and no clamping to the screen. Needs no Windows.
#pragma once

struct TWindowOrigin {
  int Left;
  int Top;
  bool operator==(const TWindowOrigin&) const = default;
};

constexpr int kRaiseAboveCentre = 13;

constexpr TWindowOrigin CentredOrigin(int screenWidth, int screenHeight, int width, int height) {
  return TWindowOrigin{(screenWidth - width) / 2, (screenHeight - height) / 2 - kRaiseAboveCentre};
}
