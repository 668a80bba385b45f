// Makes the palette of the program's pictures, as the colour table of an 8-bit picture stores it
// (RGBQUAD: blue, green, red, zero), from the palette that ImageMagick's quantiser chose for them
// all together: its entries that no pixel of any picture is nearest to are left out, so that every
// entry of the result shows somewhere. Each pixel's nearest entry stays the same, since only
// entries that no pixel chose go. Built for the build machine and run by the build.
//
// usage: mkpalette CANDIDATE.rgb OUT.pal PICTURE.bmp...
//   CANDIDATE.rgb: the quantiser's colours, three bytes (red, green, blue) each, at most 236
//
// With --map it shows a picture as the program shows it on a palette-based screen, each pixel the
// nearest colour of a palette (the program's own conversion), for the README's picture and its
// figures: it writes the result as a PPM file and prints its PSNR against the original.
//
// usage: mkpalette --map PALETTE.pal PICTURE.bmp OUT.ppm
//   PALETTE.pal: four bytes an entry (blue, green, red, zero), as OUT.pal above
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "PaletteMap.h"

namespace {

std::vector<std::uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The picture through the palette, as a PPM file; prints the PSNR (over the three channels).
int Map(const char* palettePath, const char* picturePath, const char* outPath) {
  const std::vector<std::uint8_t> quads = ReadAll(palettePath);
  if (quads.size() < 4 || quads.size() % 4 != 0 || quads.size() > 4 * 256)
    throw std::runtime_error(std::string(palettePath) + ": not 1 to 256 entries of four bytes");
  TPaletteMap map(quads.data(), quads.size() / 4);
  const std::vector<std::uint8_t> bmp = ReadAll(picturePath);
  const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
  std::string ppm = "P6\n" + std::to_string(info.Width) + " " + std::to_string(info.Height) + "\n255\n";
  double squared = 0;
  for (int y = 0; y < info.Height; ++y)
    for (int x = 0; x < info.Width; ++x) {
      const std::uint32_t c = BmpPixelRGB(bmp.data(), info, x, y);
      const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      const std::uint8_t* q = quads.data() + 4 * map.Nearest(r, g, b);
      ppm += {static_cast<char>(q[2]), static_cast<char>(q[1]), static_cast<char>(q[0])};
      squared += (q[2] - r) * (q[2] - r) + (q[1] - g) * (q[1] - g) + (q[0] - b) * (q[0] - b);
    }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(ppm.data(), static_cast<std::streamsize>(ppm.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + outPath);
  const double mean = squared / (3.0 * info.Width * info.Height);
  std::printf("%s: %.1f dB\n", picturePath, mean > 0 ? 10 * std::log10(255.0 * 255.0 / mean) : 99.0);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--map") {
    try {
      return Map(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mkpalette: %s\n", e.what());
      return 1;
    }
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: mkpalette CANDIDATE.rgb OUT.pal PICTURE.bmp...\n"
                         "       mkpalette --map PALETTE.pal PICTURE.bmp OUT.ppm\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> rgb = ReadAll(argv[1]);
    const std::size_t count = rgb.size() / 3;
    if (rgb.size() % 3 != 0 || count == 0 || count > kMaxPictureColors)
      throw std::runtime_error(std::string(argv[1]) + ": not 1 to 236 colours of three bytes");
    std::vector<std::uint8_t> quads;
    for (std::size_t i = 0; i < count; ++i) quads.insert(quads.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0});
    TPaletteMap map(quads.data(), count);
    std::vector<bool> used(count);
    for (int i = 3; i < argc; ++i) {
      const std::vector<std::uint8_t> bmp = ReadAll(argv[i]);
      const TBmpInfo info = ParseBmp(bmp.data(), bmp.size());
      for (int y = 0; y < info.Height; ++y)
        for (int x = 0; x < info.Width; ++x) {
          const std::uint32_t c = BmpPixelRGB(bmp.data(), info, x, y);
          used[map.Nearest(c >> 16, (c >> 8) & 0xFF, c & 0xFF)] = true;
        }
    }
    std::vector<std::uint8_t> kept;
    for (std::size_t i = 0; i < count; ++i)
      if (used[i]) kept.insert(kept.end(), quads.begin() + 4 * i, quads.begin() + 4 * i + 4);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkpalette: %s\n", e.what());
    return 1;
  }
  return 0;
}
