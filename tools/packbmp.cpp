// Packs BMP files into the program's packed picture form (classlib/PackedBmp.h), checking that
// each one unpacks to the very same bytes. Built for the build machine and run by the build.
//
// usage: packbmp [--palette PALETTE.pal] IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]
//   PALETTE.pal: the pictures' palette (four bytes an entry): each 24-bit picture gets its
//   palette form for it too, checked entry for entry against the nearest-colour search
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
  const int first = withPalette ? 3 : 1;
  if (argc - first < 2 || (argc - first) % 2 != 0) {
    std::fprintf(stderr, "usage: packbmp [--palette PALETTE.pal] IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> palette = withPalette ? ReadAll(argv[2]) : std::vector<std::uint8_t>();
    for (int i = first; i + 1 < argc; i += 2) {
      const std::vector<std::uint8_t> bmp = ReadAll(argv[i]);
      const std::vector<std::uint8_t> packed =
          withPalette ? PackBmpWithPaletteForm(bmp.data(), bmp.size(), palette.data(), palette.size() / 4)
                      : PackBmp(bmp.data(), bmp.size());
      std::vector<std::uint8_t> back;
      UnpackBmp(packed.data(), packed.size(), back);
      if (back != bmp) throw std::runtime_error(std::string(argv[i]) + " does not unpack to itself");
      const TPackedPicture picture = ReadPackedPicture(packed.data(), packed.size());
      if (picture.PaletteStream) {
        // Every pixel of the palette form is the nearest entry of its colour.
        const TPackedPicture form = PaletteForm(picture);
        std::vector<std::uint8_t> entries(form.RowsSize());
        InflatePackedRows(form, entries.data());
        TPaletteMap map(palette.data(), palette.size() / 4);
        const std::uint8_t* rows = bmp.data() + picture.Info.BitsOffset;
        for (int r = 0; r < picture.Info.Height; ++r)
          for (int x = 0; x < picture.Info.Width; ++x) {
            const std::uint8_t* p = rows + static_cast<std::size_t>(r) * picture.Info.Stride + 3 * x;
            if (entries[static_cast<std::size_t>(r) * form.Info.Stride + x] != map.Nearest(p[2], p[1], p[0]))
              throw std::runtime_error(std::string(argv[i]) + ": its palette form is not the nearest colours");
          }
      }
      WriteAll(argv[i + 1], packed);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packbmp: %s\n", e.what());
    return 1;
  }
  return 0;
}
