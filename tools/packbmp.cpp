// Packs BMP files into the program's packed picture form (classlib/PackedBmp.h), checking that
// each one unpacks to the very same bytes. Built for the build machine and run by the build.
//
// usage: packbmp IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackedBmp.h"
#include "PackedBmpWriter.h"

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
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: packbmp IN.bmp OUT.pbmp [IN.bmp OUT.pbmp ...]\n");
    return 2;
  }
  try {
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::vector<std::uint8_t> bmp = ReadAll(argv[i]);
      const std::vector<std::uint8_t> packed = PackBmp(bmp.data(), bmp.size());
      std::vector<std::uint8_t> back;
      UnpackBmp(packed.data(), packed.size(), back);
      if (back != bmp) throw std::runtime_error(std::string(argv[i]) + " does not unpack to itself");
      WriteAll(argv[i + 1], packed);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packbmp: %s\n", e.what());
    return 1;
  }
  return 0;
}
