// A window's picture drawn at the display's scale (DisplayScale.h). At a whole scale (2, 3) each
// pixel becomes an exact block of the screen's pixels. At a fractional one (1.25, 1.5, 2.5) the
// picture is first enlarged by whole blocks to the whole scale next above, then reduced to the
// scale with the system's HALFTONE stretching, which averages the pixels that each screen pixel
// covers: edges stay sharp, with at most one blended pixel where a block boundary falls inside a
// screen pixel (a "sharp bilinear" enlargement). Only Windows Vista and later ever scale a window,
// and they have HALFTONE.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DisplayScale.h"
#include "Graphics.h"
#include "WinHandles.h"

// The picture (24 bits a pixel) enlarged to the scale, at ToScreen of its size, as a new picture
// of 24 bits a pixel: by whole blocks at a whole scale, by the sharp bilinear way at another.
void MakeScaledPicture(TBitmap& result, TBitmap& picture, TDisplayScale scale);

// Draws a control's pictures at the scale, each at the top left of a DC. A whole scale stretches
// the picture straight onto the DC at every call. A fractional scale draws a picture made once for
// each picture and scale: the last few pictures drawn are kept with what they became, and a
// picture met again (the same pixels: a button's look shown before) is drawn from that.
class TScaledDrawing {
public:
  void Draw(HDC dc, TBitmap& picture, TDisplayScale scale);

private:
  static constexpr std::size_t kKept = 4;  // a button's four looks
  struct TKept {
    std::vector<std::uint8_t> Pixels;  // the picture as drawn at 1
    int Width, Height;
    TDisplayScale Scale;
    std::unique_ptr<TBitmap> Scaled;
  };
  std::vector<TKept> FKept;  // the most recently drawn last
};
