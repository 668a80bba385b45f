// The program's start work that needs no Windows, as one piece of work for a counter of
// instructions (tools/bench-target.sh runs it under callgrind, which counts only Work()): the
// pictures unpacked as the program unpacks them, and the floors they are compared with.
//
// usage: target_bench [--time RUNS] MODE LAYOUT.dfm PICTURE.pbmp... PALETTE.pal
//   MODE  truecolor  each picture inflated into its rows, as on a true-colour screen
//         palette    as on a 256-colour screen: each 24-bit picture's palette form inflated (made
//                    when it was packed for this palette: PICTURE.pform beside PICTURE.pbmp), the
//                    others as on a true-colour screen
//         search     the same, but each 24-bit picture's rows mapped to the palette as they
//                    arrive (the nearest-colour search that a picture without that form takes)
//         layout     the stored layout text read
//         decoder    the program's decoder alone on the pictures' streams, its output dropped
//         zlib       zlib's inflate of the same streams into one buffer
//         memcpy     a copy of the true-colour output (the rows of every picture)
// Prints the bytes of output it made and a checksum of them, so that no mode's work is dropped.
// With --time it does the work RUNS times and prints the median time of one, in milliseconds (for
// the build machine's own processor, where the x86_64 build is timed).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Adler32.h"
#include "Inflate.h"
#include "LayoutText.h"
#include "PackedBmp.h"
#include "PaletteMap.h"

namespace {

std::vector<std::uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "target_bench: cannot read %s\n", path);
    std::exit(1);
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TInput {
  std::string Mode;
  std::string Layout;
  std::vector<std::vector<std::uint8_t>> Pictures;
  std::vector<std::vector<std::uint8_t>> PaletteForms;  // each picture's, empty when it has none
  std::vector<std::uint8_t> Palette;
  std::vector<std::uint8_t> Out;  // room for every picture's rows, one after another
  std::size_t Made = 0;
  std::size_t Objects = 0;
};

// The rows of a 24-bit picture mapped to the palette, as the program loads it on a 256-colour
// screen: each row as it arrives into the same row of an 8-bit picture.
struct TMapped {
  TPaletteMap Map;
  std::uint8_t* Bits;
  std::size_t Stride, Width;
  static void Row(void* context, std::size_t index, const std::uint8_t* row) {
    auto* self = static_cast<TMapped*>(context);
    self->Map.MapRow(row, self->Width, self->Bits + index * self->Stride);
  }
};

void Drop(void*, const std::uint8_t*, std::size_t) {}

[[gnu::noinline]] void Work(TInput& input) {
  std::uint8_t* out = input.Out.data();
  if (input.Mode == "layout") {
    // The text's bytes are the output's measure; the objects read are kept, so that the reading stays.
    input.Objects = ParseLayoutText(input.Layout).Children.size();
    input.Made = input.Layout.size();
    return;
  }
  for (std::size_t i = 0; i < input.Pictures.size(); ++i) {
    const std::vector<std::uint8_t>& data = input.Pictures[i];
    const std::vector<std::uint8_t>& stored = input.PaletteForms[i];
    const TPackedPicture picture = ReadPackedPicture(data.data(), data.size());
    const bool palette = input.Mode == "palette" || input.Mode == "search";
    TPaletteForm form;
    if (input.Mode == "palette" && !stored.empty()) form = ReadPaletteForm(picture, stored.data(), stored.size());
    if (input.Mode == "palette" && !stored.empty() &&
        form.PaletteCheck == Adler32(1, input.Palette.data(), input.Palette.size())) {
      InflatePackedRows(form.Rows, out);
      out += form.Rows.RowsSize();
    } else if (palette && picture.Info.BitCount == 24) {
      const std::size_t stride = (static_cast<std::size_t>(picture.Info.Width) + 3) & ~std::size_t{3};
      TMapped mapped{TPaletteMap(input.Palette.data(), input.Palette.size() / 4), out, stride,
                     static_cast<std::size_t>(picture.Info.Width)};
      StreamPackedRows(picture, TMapped::Row, &mapped);
      out += stride * static_cast<std::size_t>(picture.Info.Height);
    } else if (input.Mode == "truecolor" || palette) {
      InflatePackedRows(picture, out);
      out += picture.RowsSize();
    } else if (input.Mode == "decoder") {
      InflateZlib(picture.Stream, picture.StreamSize, Drop, nullptr);
      out += picture.RowsSize() + static_cast<std::size_t>(picture.Info.Height);
    } else if (input.Mode == "zlib") {
      uLongf size = static_cast<uLongf>(input.Out.size() - static_cast<std::size_t>(out - input.Out.data()));
      uncompress(out, &size, picture.Stream, static_cast<uLong>(picture.StreamSize));
      out += size;
    } else if (input.Mode == "memcpy") {
      std::memcpy(out, input.Out.data() + input.Out.size() / 2, picture.RowsSize());
      out += picture.RowsSize();
    }
  }
  input.Made = static_cast<std::size_t>(out - input.Out.data());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  if (argc > 2 && std::string(argv[1]) == "--time") {
    runs = std::atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: target_bench MODE LAYOUT.dfm PICTURE.pbmp... PALETTE.pal\n");
    return 2;
  }
  TInput input;
  input.Mode = argv[1];
  const std::vector<std::uint8_t> layout = ReadAll(argv[2]);
  input.Layout.assign(layout.begin(), layout.end());
  std::size_t total = 0;
  for (int i = 3; i + 1 < argc; ++i) {
    input.Pictures.push_back(ReadAll(argv[i]));
    std::string form = argv[i];
    if (form.size() > 5 && form.ends_with(".pbmp")) form.replace(form.size() - 5, 5, ".pform");
    input.PaletteForms.push_back(std::ifstream(form) ? ReadAll(form.c_str()) : std::vector<std::uint8_t>());
    const TPackedPicture picture = ReadPackedPicture(input.Pictures.back().data(), input.Pictures.back().size());
    total += picture.RowsSize() + static_cast<std::size_t>(picture.Info.Height);
  }
  input.Palette = ReadAll(argv[argc - 1]);
  // The copy's source is the second half: as many bytes as the pictures' rows.
  input.Out.assign(2 * total, 1);
  Work(input);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    Work(input);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (runs > 0) {
    std::sort(times.begin(), times.end());
    std::printf("%s %.3f ms (median of %d)\n", input.Mode.c_str(), times[times.size() / 2], runs);
  }
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < input.Made && input.Mode != "layout"; ++i) sum = sum * 31 + input.Out[i];
  if (input.Mode == "layout") sum = static_cast<std::uint32_t>(input.Objects);
  std::printf("%s %zu bytes, checksum %08x\n", input.Mode.c_str(), input.Made, sum);
  return 0;
}
