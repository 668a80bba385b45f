// The nearest colour of a palette: each colour's entry against a search of the whole palette done
// here by hand, over more colours than the map keeps, so that colours meeting in one of its slots
// are asked in turn.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <cstdint>
#include <vector>

#include "PaletteMap.h"

namespace {

// Blue, green, red, zero a entry: black, dark red, mid grey, light blue, the same grey again.
const std::vector<std::uint8_t> kPalette = {0,   0,   0,   0,  0,   0,   128, 0,  128, 128, 128, 0,
                                            255, 200, 100, 0,  128, 128, 128, 0};

struct TNearestCase {
  const char* Name;
  std::uint8_t Red, Green, Blue;
  std::uint8_t Entry;
};

class NearestColour : public testing::TestWithParam<TNearestCase> {};

}  // namespace

TEST_P(NearestColour, IsTheEntryAtTheLeastDistanceTheFirstOfEqualOnes) {
  const TNearestCase& c = GetParam();
  TPaletteMap map(kPalette.data(), kPalette.size() / 4);
  EXPECT_EQ(map.Nearest(c.Red, c.Green, c.Blue), c.Entry);
  EXPECT_EQ(map.Nearest(c.Red, c.Green, c.Blue), c.Entry) << "asked again";
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestColour,
                         testing::Values(TNearestCase{"an_entry_itself", 128, 0, 0, 1},
                                         TNearestCase{"nearer_the_second_of_two", 70, 0, 0, 1},
                                         TNearestCase{"equally_far_from_two_the_first", 64, 0, 0, 0},
                                         TNearestCase{"an_entry_given_twice_the_first", 128, 128, 128, 2},
                                         TNearestCase{"beyond_every_entry", 255, 255, 255, 3}),
                         CaseName());

TEST(NearestColour, EveryColourOfARowIsTheEntryThatASearchOfTheWholePaletteFinds) {
  // 64 entries spread over the colour cube; 300,000 seeded colours, far more than the map's slots.
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 64; ++i)
    palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(i * 97),
                                   static_cast<std::uint8_t>(i * 29), 0});
  std::vector<std::uint8_t> row;
  std::uint32_t seed = 7;
  for (int i = 0; i < 300000 * 3; ++i) {
    seed = seed * 1103515245 + 12345;
    row.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  std::vector<std::uint8_t> entries(row.size() / 3);
  TPaletteMap map(palette.data(), 64);
  map.MapRow(row.data(), entries.size(), entries.data());
  int wrong = 0;
  for (std::size_t p = 0; p < entries.size(); ++p) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 64; ++i) {
      const int db = palette[4 * i] - row[3 * p], dg = palette[4 * i + 1] - row[3 * p + 1],
                dr = palette[4 * i + 2] - row[3 * p + 2];
      if (db * db + dg * dg + dr * dr < bestDistance) bestDistance = db * db + dg * dg + dr * dr, best = i;
    }
    wrong += entries[p] != best;
  }
  EXPECT_EQ(wrong, 0) << "colours given another entry than the nearest";
}
