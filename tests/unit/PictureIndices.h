// The pixels of an 8-bit picture as the entries of its colour table, read from its DIB section.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Graphics.h"

class TPictureIndices {
public:
  explicit TPictureIndices(TBitmap& picture) : FPicture(picture) {
    GdiFlush();
    GetObjectA(picture.Handle(), sizeof FSection, &FSection);
  }
  // The entry of pixel (x, y), y counted from the top.
  std::uint8_t At(int x, int y) const {
    const int height = FSection.dsBmih.biHeight;
    const int row = height > 0 ? height - 1 - y : y;
    return static_cast<const std::uint8_t*>(FSection.dsBm.bmBits)[row * FSection.dsBm.bmWidthBytes + x];
  }
  // The colour table as it stores it (four bytes an entry).
  std::vector<std::uint8_t> ColourTable() const {
    RGBQUAD quads[256];
    const UINT count = GetDIBColorTable(FPicture.Canvas().Handle(), 0, 256, quads);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(quads);
    return std::vector<std::uint8_t>(bytes, bytes + 4 * count);
  }

private:
  TBitmap& FPicture;
  DIBSECTION FSection{};
};
