#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"
#include "TestBmp.h"

#include <cstring>
#include <functional>
#include <vector>

#include "BmpFile.h"
#include "SysUtils.h"

namespace {

// A 3 x 2, 24-bit bottom-up BMP whose pixel (x, y) is RGB (x, y, 7).
std::vector<std::uint8_t> SmallBmp() {
  const size_t stride = 12;
  std::vector<std::uint8_t> b = BlankBmp(3, 2, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = &b[54 + (1 - y) * stride + 3 * x];
      p[0] = 7;
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x);
    }
  return b;
}

}  // namespace

TEST(BmpFile, DescribesAGoodPictureAndReadsItsPixels) {
  const auto b = SmallBmp();
  const TBmpInfo info = ParseBmp(b.data(), b.size());
  EXPECT_EQ(info.Width, 3);
  EXPECT_EQ(info.Height, 2);
  EXPECT_EQ(info.BitCount, 24);
  EXPECT_EQ(info.Stride, 12u);
  EXPECT_EQ(BmpPixelRGB(b.data(), info, 2, 1), 0x020107u);
  EXPECT_EQ(BmpPixelRGB(b.data(), info, 0, 0), 0x000007u);
}

namespace {

struct TDamage {
  const char* Name;
  std::function<void(std::vector<std::uint8_t>&)> Apply;
  const char* Expected;
};

class BmpDamage : public testing::TestWithParam<TDamage> {};

}  // namespace

TEST_P(BmpDamage, IsAClearError) {
  auto b = SmallBmp();
  GetParam().Apply(b);
  ExpectReadError([&] { ParseBmp(b.data(), b.size()); }, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpDamage,
    testing::Values(TDamage{"truncated_pixels", [](auto& b) { b.resize(b.size() - 1); },
                            "pixels need 24 bytes, 23 present"},
                    TDamage{"truncated_header", [](auto& b) { b.resize(30); }, "only 30 bytes"},
                    TDamage{"no_signature", [](auto& b) { b[0] = 'X'; }, "no BMP signature"},
                    TDamage{"gigantic_width", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }, "width"},
                    TDamage{"gigantic_height_within_limit", [](auto& b) { Put32(b, 22, 16000); }, "pixels need"},
                    TDamage{"zero_height", [](auto& b) { Put32(b, 22, 0); }, "height 0"},
                    TDamage{"compressed", [](auto& b) { Put32(b, 30, 1); }, "compressed"},
                    TDamage{"odd_depth", [](auto& b) { Put16(b, 28, 16); }, "16 bits per pixel"},
                    TDamage{"pixel_offset_past_end", [](auto& b) { Put32(b, 10, 0xFFFFFF00); }, "pixel offset"},
                    TDamage{"header_size", [](auto& b) { Put32(b, 14, 12); }, "header size 12"}),
    CaseName());

TEST(BmpFile, PictureDataCountMustMatchTheBytesThatFollow) {
  auto bmp = SmallBmp();
  std::vector<std::uint8_t> data(4);
  Put32(data, 0, static_cast<std::uint32_t>(bmp.size()));
  data.insert(data.end(), bmp.begin(), bmp.end());
  const std::span<const std::uint8_t> file = PictureDataBmp(data);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), bmp);
  data.pop_back();
  EXPECT_THROW(PictureDataBmp(data), EReadError);
  EXPECT_THROW(PictureDataBmp(std::vector<std::uint8_t>{1, 0}), EReadError);
}
