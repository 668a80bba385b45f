// The display's scale: how many of the screen's pixels stand for one pixel of a window's own. The
// program lays out, draws and handles the pointer in its windows' own pixels (those of the stored
// layout and its pictures); where the system honours a program's declared awareness of the
// screen's resolution, one boundary of the window core (TWinControl) maps them to the screen's.
// Needs no Windows.
#pragma once

// A scale as the screen's dots an inch over 96: Dpi 96 is 1, 144 is 1.5, 192 is 2.
struct TDisplayScale {
  int Dpi = 96;

  bool operator==(const TDisplayScale&) const = default;
  // One screen pixel a window pixel: everything is drawn as it always was.
  constexpr bool Unit() const { return Dpi == 96; }
  // A whole scale (2, 3): every window pixel is an exact block of screen pixels.
  constexpr bool Whole() const { return Dpi % 96 == 0; }
  // The whole scale at or next above this one: 2 for 1.25, 1.5 and 1.75; 3 for 2.5.
  constexpr int WholeAbove() const { return (Dpi + 95) / 96; }

  // A place or length of a window, in the screen's pixels: times the scale, rounded to the
  // nearest, halves up (the program's places and lengths are never negative).
  constexpr int ToScreen(int v) const { return (2 * v * Dpi + 96) / 192; }
  // A length of the screen's pixels back in a window's: the inverse of ToScreen for every length
  // that ToScreen gave (its rounding error, at most half a screen pixel, is under half a window
  // pixel at every scale above 1).
  constexpr int ToWindowLength(int v) const { return (2 * v * 96 + Dpi) / (2 * Dpi); }
  // A point of the screen's pixels inside a window `length` of its own pixels long (a pointer
  // coordinate of its client area) in the window's pixels: the screen's ToScreen(length) pixels
  // map onto the window's `length` in order, each to the window pixel it shows, and a point before
  // or past the window stays before or past it (rounded toward minus infinity).
  constexpr int ToWindowPoint(int p, int length) const {
    const int screenLength = ToScreen(length);
    if (screenLength <= 0) return p;
    // In an int: a pointer's coordinates are 16-bit, a window's length a few thousand pixels (and
    // no 64-bit division comes into the program for it).
    const int product = p * length;
    const int q = product / screenLength;
    return product % screenLength < 0 ? q - 1 : q;
  }
};

// The scale a process gets from the screen's LOGPIXELSX and what the system says of it: the dots
// an inch over 96 where the system treats the process as aware of the resolution (otherwise it
// gives the process 96 and stretches its windows itself), and 1 on a palette-based screen (whose
// pictures go through the palette, and are never stretched). A resolution below 96 is taken as
// 96, as no window is drawn smaller than its pictures; one above 480 (Windows' largest setting,
// 500 %) as 480.
constexpr TDisplayScale ScaleFor(int logPixels, bool dpiAware, bool paletteBased) {
  if (!dpiAware || paletteBased || logPixels < 96) return TDisplayScale{96};
  return TDisplayScale{logPixels > 480 ? 480 : logPixels};
}
