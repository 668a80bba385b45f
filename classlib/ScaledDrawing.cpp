/*
 * Enlarges a picture to the display's scale with StretchBlt, directly at a whole scale and through
 * an intermediate bitmap of whole blocks at a fractional one. Draw keeps only fractional results
 * and finds them by pixel content, not by object, so a picture whose pixels change is scaled
 * afresh unless that look is still kept.
 */
#include "ScaledDrawing.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// StretchBlt of the whole source onto the whole destination rectangle, in the given stretching
// mode; the DC's mode comes back after it. HALFTONE needs the brush origin set after the mode.
void StretchWhole(HDC dest, int destWidth, int destHeight, HDC source, int width, int height, int mode) {
  const int previous = SetStretchBltMode(dest, mode);
  POINT origin;
  if (mode == HALFTONE) SetBrushOrgEx(dest, 0, 0, &origin);
  StretchBlt(dest, 0, 0, destWidth, destHeight, source, 0, 0, width, height, SRCCOPY);
  if (mode == HALFTONE) SetBrushOrgEx(dest, origin.x, origin.y, nullptr);
  SetStretchBltMode(dest, previous);
}

}  // namespace

void MakeScaledPicture(TBitmap& result, TBitmap& picture, TDisplayScale scale) {
  const int width = picture.Width(), height = picture.Height();
  result.SetSize(scale.ToScreen(width), scale.ToScreen(height));
  if (result.Empty() || picture.Empty()) return;
  HDC source = picture.Canvas().Handle();
  if (scale.Whole()) {
    StretchWhole(result.Canvas().Handle(), result.Width(), result.Height(), source, width, height, COLORONCOLOR);
  } else {
    TBitmap blocks;
    // At scale 1.5, k is 2: a 10 by 10 picture becomes 20 by 20 in blocks, then 15 by 15 in the
    // result.
    const int k = scale.WholeAbove();
    blocks.SetSize(width * k, height * k);
    if (blocks.Empty()) return;
    StretchWhole(blocks.Canvas().Handle(), blocks.Width(), blocks.Height(), source, width, height, COLORONCOLOR);
    StretchWhole(result.Canvas().Handle(), result.Width(), result.Height(), blocks.Canvas().Handle(), blocks.Width(),
                 blocks.Height(), HALFTONE);
  }
  // GDI may batch calls, so this completes the stretches before a caller reads the result's pixels
  // directly.
  GdiFlush();
}

void TScaledDrawing::Draw(HDC dc, TBitmap& picture, TDisplayScale scale) {
  if (picture.Empty()) return;
  const int width = picture.Width(), height = picture.Height();
  if (scale.Whole()) {
    StretchWhole(dc, scale.ToScreen(width), scale.ToScreen(height), picture.Canvas().Handle(), width, height,
                 COLORONCOLOR);
    return;
  }
  GdiFlush();  // the picture's drawing reaches its pixels before they are compared
  const std::span<const std::uint8_t> pixels = picture.Bits();
  // The sizes are compared before memcmp, which could otherwise read past the shorter buffer.
  auto kept = std::find_if(FKept.begin(), FKept.end(), [&](const TKept& k) {
    return k.Width == width && k.Height == height && k.Scale == scale && k.Pixels.size() == pixels.size() &&
           std::memcmp(k.Pixels.data(), pixels.data(), pixels.size()) == 0;
  });
  if (kept == FKept.end()) {
    // The front entry is the one drawn longest ago, since a hit or a new entry goes to the back.
    if (FKept.size() == kKept) FKept.erase(FKept.begin());
    auto scaled = std::make_unique<TBitmap>();
    MakeScaledPicture(*scaled, picture, scale);
    FKept.push_back(TKept{std::vector<std::uint8_t>(pixels.begin(), pixels.end()), width, height, scale,
                          std::move(scaled)});
  } else {
    // With A, B, C, D kept, a hit on B gives A, C, D, B, the others staying in order.
    std::rotate(kept, kept + 1, FKept.end());  // now the most recent
  }
  // Both branches leave the wanted entry last.
  TBitmap& scaled = *FKept.back().Scaled;
  if (!scaled.Empty())
    BitBlt(dc, 0, 0, scaled.Width(), scaled.Height(), scaled.Canvas().Handle(), 0, 0, SRCCOPY);
}
