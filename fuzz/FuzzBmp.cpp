// Fuzz target: the picture reader. Any input must either be accepted, with every pixel readable
// inside the data, or raise EReadError. The first byte chooses between a bare BMP file and the
// stored form (a byte count followed by a BMP file).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BmpFile.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  try {
    const std::uint8_t* bmp = data + 1;
    std::size_t bmpSize = size - 1;
    std::vector<std::uint8_t> stored;
    if (data[0] & 1) {
      stored.assign(data + 1, data + size);
      const std::span<const std::uint8_t> file = PictureDataBmp(stored);
      bmp = file.data();
      bmpSize = file.size();
    }
    const TBmpInfo info = ParseBmp(bmp, bmpSize);
    std::uint32_t sum = 0;
    for (int y = 0; y < info.Height; y += 1 + info.Height / 64)
      for (int x = 0; x < info.Width; x += 1 + info.Width / 64) sum += BmpPixelRGB(bmp, info, x, y);
    sum += BmpPixelRGB(bmp, info, info.Width - 1, info.Height - 1);
    (void)sum;
  } catch (const EReadError&) {}
  return 0;
}
