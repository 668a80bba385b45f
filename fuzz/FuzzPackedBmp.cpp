// Fuzz target: unpacking a stored picture (row filters and zlib). Any input must either unpack to
// a BMP file that the picture reader accepts, or raise EReadError; the unpacked size is bounded.
// A picture with a palette form has that form inflated too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BmpFile.h"
#include "PackedBmp.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    std::vector<std::uint8_t> bmp;
    UnpackBmp(data, size, bmp);
    if (bmp.size() > kMaxUnpackedBmp) __builtin_trap();
    const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
    (void)BmpPixelRGB(bmp.data(), info, info.Width - 1, info.Height - 1);
  } catch (const EReadError&) {}
  try {
    const TPackedPicture picture = ReadPackedPicture(data, size);
    if (picture.PaletteStream) {
      const TPackedPicture form = PaletteForm(picture);
      std::vector<std::uint8_t> entries(form.RowsSize());
      InflatePackedRows(form, entries.data());
    }
  } catch (const EReadError&) {}
  return 0;
}
