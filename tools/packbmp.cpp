// Packs BMP files into the program's packed picture form (classlib/PackedBmp.h), checking that
// each one unpacks to the very same bytes. Built for the build machine and run by the build.
//
// usage: packbmp IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]
//        packbmp --palette PALETTE.pal IN.bmp OUT.pbmp OUT.pform [IN.bmp OUT.pbmp OUT.pform ...]
//   PALETTE.pal: the pictures' palette (four bytes an entry): each picture, 24-bit, gets its
//   palette form for it too (OUT.pform), checked entry for entry against the nearest-colour search
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackedBmp.h"
#include "PackedBmpWriter.h"
#include "PaletteMap.h"

namespace {

std::vector<std::uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const char* path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool withPalette = argc > 2 && std::string(argv[1]) == "--palette";
  const int first = withPalette ? 3 : 1, step = withPalette ? 3 : 2;
  if (argc - first < step || (argc - first) % step != 0) {
    std::fprintf(stderr,
                 "usage: packbmp IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]\n"
                 "       packbmp --palette PALETTE.pal IN.bmp OUT.pbmp OUT.pform [IN.bmp OUT.pbmp OUT.pform ...]\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> palette = withPalette ? ReadAll(argv[2]) : std::vector<std::uint8_t>();
    for (int i = first; i + step <= argc; i += step) {
      const std::vector<std::uint8_t> bmp = ReadAll(argv[i]);
      const std::vector<std::uint8_t> packed = PackBmp(bmp.data(), bmp.size());
      std::vector<std::uint8_t> back;
      UnpackBmp(packed.data(), packed.size(), back);
      if (back != bmp) throw std::runtime_error(std::string(argv[i]) + " does not unpack to itself");
      WriteAll(argv[i + 1], packed);
      if (!withPalette) continue;
      // Every pixel of the palette form is the nearest entry of its colour.
      const std::vector<std::uint8_t> stored =
          PackPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4);
      const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
      const TPaletteForm form = ReadPaletteForm(picture, stored.data(), stored.size());
      std::vector<std::uint8_t> entries(form.Rows.RowsSize());
      InflatePackedRows(form.Rows, entries.data());
      TPaletteMap map(palette.data(), palette.size() / 4);
      const std::uint8_t* rows = bmp.data() + picture.Info.BitsOffset;
      for (int r = 0; r < picture.Info.Height; ++r)
        for (int x = 0; x < picture.Info.Width; ++x) {
          const std::uint8_t* p = rows + static_cast<std::size_t>(r) * picture.Info.Stride + 3 * x;
          if (entries[static_cast<std::size_t>(r) * form.Rows.Info.Stride + x] != map.Nearest(p[2], p[1], p[0]))
            throw std::runtime_error(std::string(argv[i]) + ": its palette form is not the nearest colours");
        }
      WriteAll(argv[i + 2], stored);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packbmp: %s\n", e.what());
    return 1;
  }
  return 0;
}
