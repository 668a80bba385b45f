// The Adler-32 checksum against zlib's adler32(): at the edges of its blocks of words (127 to 129
// bytes about two blocks of 64 on a 64-bit machine, four of 32 on a 32-bit one) and of the runs
// between reductions (5,551 to 5,553 bytes about 5,552), from each place within a machine word,
// for bytes that fill the sums fastest and for mixed ones, in one piece and in two.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <zlib.h>

#include <string>
#include <vector>

#include "Adler32.h"

namespace {

struct TAdlerCase {
  const char* Name;
  std::size_t Size;
};

class Adler32MatchesZlib : public testing::TestWithParam<TAdlerCase> {};

// Bytes of the largest value (each sum grows fastest), and seeded mixed ones.
std::vector<std::uint8_t> Bytes(bool largest, std::size_t size) {
  std::vector<std::uint8_t> d(size);
  std::uint32_t seed = 1997;
  for (auto& byte : d) {
    seed = seed * 1103515245 + 12345;
    byte = largest ? 0xFF : static_cast<std::uint8_t>(seed >> 16);
  }
  return d;
}

}  // namespace

TEST_P(Adler32MatchesZlib, FromEveryPlaceInAWordWholeAndInTwoPieces) {
  const std::size_t size = GetParam().Size;
  for (const bool largest : {true, false}) {
    // The bytes at each place within a word: a copy of them that many bytes into a buffer.
    const std::vector<std::uint8_t> data = Bytes(largest, size);
    const uLong expected = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(size));
    for (std::size_t shift = 0; shift < sizeof(std::size_t); ++shift) {
      SCOPED_TRACE(std::string(largest ? "bytes of 255" : "mixed bytes") + ", " + std::to_string(shift) +
                   " bytes into a word");
      std::vector<std::uint8_t> buffer(shift + size + 1);
      std::copy(data.begin(), data.end(), buffer.begin() + static_cast<std::ptrdiff_t>(shift));
      const std::uint8_t* p = buffer.data() + shift;
      EXPECT_EQ(Adler32(1, p, size), expected);
      const std::size_t half = size / 2;
      EXPECT_EQ(Adler32(Adler32(1, p, half), p + half, size - half), expected) << "in two pieces";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Adler32MatchesZlib,
                         testing::Values(TAdlerCase{"no_bytes", 0}, TAdlerCase{"one_byte", 1},
                                         TAdlerCase{"a_byte_short_of_two_blocks", 127},
                                         TAdlerCase{"two_blocks", 128}, TAdlerCase{"a_byte_past_two_blocks", 129},
                                         TAdlerCase{"a_byte_short_of_a_run", 5551}, TAdlerCase{"a_run", 5552},
                                         TAdlerCase{"a_byte_past_a_run", 5553},
                                         TAdlerCase{"many_runs_and_a_part", 3 * 5552 + 77}),
                         CaseName());
