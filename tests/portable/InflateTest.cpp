#include <gtest/gtest.h>

#include "CaseName.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Inflate.h"

namespace {

struct TDecoded {
  TInflateOutcome Outcome;
  std::vector<std::uint8_t> Bytes;
};

TDecoded Decode(const std::vector<std::uint8_t>& stream) {
  TDecoded d{};
  d.Outcome = InflateZlib(
      stream.data(), stream.size(),
      [](void* context, const std::uint8_t* bytes, std::size_t n) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), bytes, bytes + n);
      },
      &d.Bytes);
  return d;
}

// zlib's own encoder, with a level and a strategy: the streams every packed picture holds.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data, int level, int strategy) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, MAX_WBITS, 8, strategy);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Data of each kind a decoder must get right: bytes that do not compress (stored blocks, literals),
// text (short matches at many distances), runs (distance 1), bytes all of the largest value (which
// fill the checksum's sums fastest), pixels repeating every three bytes (distance 3), and a
// picture-like mix with matches a row (1800 bytes) back, and bytes as skewed as Huffman codes get:
// runs of 2, 3, 5, 8, ... bytes (each run as long as the two before it), whose Huffman-only stream
// has codes of 15 bits (the longest deflate allows; the code-length sequence that the counts ask
// for is one bit longer each symbol). 300 KB go round the decoder's 32 KB ring of output several
// times.
std::vector<std::uint8_t> Data(const std::string& kind, std::size_t size) {
  std::vector<std::uint8_t> d(size);
  std::uint32_t noise = 2024;
  std::size_t runStart = 0, run = 2, nextRun = 3;
  std::uint8_t symbol = 0;
  for (std::size_t i = 0; i < size; ++i) {
    noise = noise * 1103515245 + 12345;
    const std::uint8_t r = static_cast<std::uint8_t>(noise >> 16);
    if (kind == "random") d[i] = r;
    if (kind == "text") d[i] = static_cast<std::uint8_t>("the cd autorun launcher "[r % 24]);
    if (kind == "runs") d[i] = static_cast<std::uint8_t>((i / 700) % 3);
    if (kind == "white") d[i] = 0xFF;
    if (kind == "pixels") d[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 200 : i % 3 == 1 ? r % 2 : 40);
    if (kind == "picture") d[i] = static_cast<std::uint8_t>(i >= 1800 && r % 4 ? d[i - 1800] + (r % 3) : r);
    if (kind == "skewed") {
      if (i == runStart + run) runStart = i, run = std::exchange(nextRun, run + nextRun), symbol += 7;
      d[i] = symbol;
    }
  }
  return d;
}

struct TStreamCase {
  const char* Name;
  const char* Kind;
  std::size_t Size;
  int LongestHuffmanOnlyCode = 0;  // when not 0: the longest literal code of the Huffman-only stream
};

// The code lengths of a zlib stream's first block, which must be a dynamic one: the literal and
// length code's, then the distance code's. Read bit by bit from the block's header as RFC 1951
// lays it out, apart from the decoder under test, so that what a row claims to cover is checked
// on its own. Throws std::out_of_range for a stream that ends inside the header.
std::vector<int> FirstBlockCodeLengths(const std::vector<std::uint8_t>& s, int& literals) {
  std::size_t bit = 16;  // after the zlib header
  const auto take = [&](int n) {
    int value = 0;
    for (int i = 0; i < n; ++i, ++bit) value |= ((s.at(bit / 8) >> (bit % 8)) & 1) << i;
    return value;
  };
  take(1);
  if (take(2) != 2) return {};
  literals = take(5) + 257;
  const int distances = take(5) + 1, sent = take(4) + 4;
  const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int codeLength[19] = {};
  for (int i = 0; i < sent; ++i) codeLength[order[i]] = take(3);
  // The code-length code, canonical: by length, then by symbol.
  int codeOf[19] = {};
  for (int length = 1, next = 0; length <= 7; ++length, next <<= 1)
    for (int symbol = 0; symbol < 19; ++symbol)
      if (codeLength[symbol] == length) codeOf[symbol] = next++;
  const auto symbol = [&] {
    for (int code = 0, length = 1; length <= 7; ++length) {
      code = code << 1 | take(1);
      for (int sym = 0; sym < 19; ++sym)
        if (codeLength[sym] == length && codeOf[sym] == code) return sym;
    }
    throw std::out_of_range("no code-length code");
  };
  std::vector<int> lengths;
  while (lengths.size() < static_cast<std::size_t>(literals + distances)) {
    const int sym = symbol();
    if (sym < 16) lengths.push_back(sym);
    if (sym == 16) lengths.insert(lengths.end(), 3 + take(2), lengths.at(lengths.size() - 1));
    if (sym == 17) lengths.insert(lengths.end(), 3 + take(3), 0);
    if (sym == 18) lengths.insert(lengths.end(), 11 + take(7), 0);
  }
  return lengths;
}

class InflateMatchesZlib : public testing::TestWithParam<TStreamCase> {};

}  // namespace

TEST_P(InflateMatchesZlib, AtEveryLevelAndStrategy) {
  const auto data = Data(GetParam().Kind, GetParam().Size);
  const struct {
    int Level, Strategy;
  } modes[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY},
               {9, Z_FIXED},            {9, Z_HUFFMAN_ONLY},      {9, Z_RLE},              {9, Z_FILTERED}};
  for (const auto& mode : modes) {
    SCOPED_TRACE("level " + std::to_string(mode.Level) + ", strategy " + std::to_string(mode.Strategy));
    auto stream = Deflate(data, mode.Level, mode.Strategy);
    if (GetParam().LongestHuffmanOnlyCode && mode.Strategy == Z_HUFFMAN_ONLY) {
      int literals = 0;
      const std::vector<int> lengths = FirstBlockCodeLengths(stream, literals);
      ASSERT_FALSE(lengths.empty()) << "the first block is not a dynamic one";
      EXPECT_EQ(*std::max_element(lengths.begin(), lengths.begin() + literals), GetParam().LongestHuffmanOnlyCode);
    }
    const TDecoded d = Decode(stream);
    EXPECT_EQ(d.Outcome.Result, TInflateResult::Done);
    EXPECT_EQ(d.Outcome.LeftIn, 0u);
    EXPECT_TRUE(d.Bytes == data) << d.Bytes.size() << " bytes decoded of " << data.size();
    // Input after the trailer is left over, and counted.
    stream.insert(stream.end(), {1, 2, 3});
    EXPECT_EQ(Decode(stream).Outcome.LeftIn, 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InflateMatchesZlib,
                         testing::Values(TStreamCase{"empty", "random", 0}, TStreamCase{"one_byte", "text", 1},
                                         TStreamCase{"random", "random", 300000}, TStreamCase{"text", "text", 300000},
                                         TStreamCase{"runs", "runs", 300000}, TStreamCase{"white", "white", 300000},
                                         TStreamCase{"pixels", "pixels", 300000},
                                         TStreamCase{"picture", "picture", 300000},
                                         // 17 runs, 10,943 bytes: one block when Huffman-only.
                                         TStreamCase{"codes_of_15_bits", "skewed", 10943, 15}),
                         CaseName());

TEST(Inflate, EveryCutOfAStreamIsCutShort) {
  // Cut anywhere, in the header, a block's header, its codes or the trailer: never a result, never
  // a fault of the data. One stream of each block kind: dynamic, fixed, stored.
  for (const auto& stream : {Deflate(Data("text", 3000), 9, Z_DEFAULT_STRATEGY),
                             Deflate(Data("text", 300), 9, Z_FIXED), Deflate(Data("random", 300), 0, Z_DEFAULT_STRATEGY)})
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
      // A copy of exactly the bytes before the cut: under AddressSanitizer a read past them fails.
      const std::vector<std::uint8_t> head(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
      ASSERT_EQ(Decode(head).Outcome.Result, TInflateResult::CutShort) << "cut at " << cut << " of " << stream.size();
    }
}

namespace {

// Writes a stream by hand, bit by bit: first bit lowest, Huffman codes first bit highest, as
// deflate sends them. It starts with a valid zlib header.
struct TBitWriter {
  std::vector<std::uint8_t> Bytes{0x78, 0x01};
  int Used = 8;  // bits used of the last byte
  TBitWriter& Bits(unsigned value, int n) {
    for (int i = 0; i < n; ++i) {
      if (Used == 8) Bytes.push_back(0), Used = 0;
      Bytes.back() = static_cast<std::uint8_t>(Bytes.back() | ((value >> i) & 1) << Used++);
    }
    return *this;
  }
  TBitWriter& Code(unsigned code, int n) {
    for (int i = n - 1; i >= 0; --i) Bits(code >> i, 1);
    return *this;
  }
  // The fixed code's literal (below 144), its end of block and its first length (3).
  TBitWriter& Literal(char c) { return Code(0x30 + static_cast<unsigned char>(c), 8); }
  TBitWriter& EndOfBlock() { return Code(0, 7); }
  TBitWriter& LengthThree() { return Code(1, 7); }
  // A dynamic block's header: the counts, then the code-length code's lengths in sending order.
  TBitWriter& DynamicHeader(int literals, int distances, const std::vector<unsigned>& lengthCode) {
    Bits(1, 1).Bits(2, 2).Bits(literals - 257, 5).Bits(distances - 1, 5).Bits(static_cast<unsigned>(lengthCode.size()) - 4, 4);
    for (unsigned length : lengthCode) Bits(length, 3);
    return *this;
  }
  // The trailer for the output given (Adler-32, high byte first), then four spare bytes, so that
  // a fault is never found only by running out of input.
  std::vector<std::uint8_t> Finish(const std::string& output) {
    std::uint32_t adler = static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(output.data()), static_cast<uInt>(output.size())));
    for (int i = 3; i >= 0; --i) Bytes.push_back(static_cast<std::uint8_t>(adler >> (8 * i)));
    return Bytes;
  }
};

// Code-length codes, in sending order (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1):
// 18 one bit (code 0), 0 two bits (10), 2 and 1 three bits (110 for 1, 111 for 2).
const std::vector<unsigned> kZeroOneTwo = {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3};
// 0 (code 0) and 18 (code 1), one bit each.
const std::vector<unsigned> kZeroAndLongRuns = {0, 0, 1, 1};

// Literal/length lengths 1 for 'A', `end` for 256 and `length3` for 257, and one distance code of
// one bit, sent with kZeroOneTwo.
TBitWriter& AOneDistance(TBitWriter& w, unsigned end, unsigned length3) {
  const auto length = [&w](unsigned l) { w.Code(l == 0 ? 0b10 : l == 1 ? 0b110 : 0b111, l == 0 ? 2 : 3); };
  w.DynamicHeader(258, 1, kZeroOneTwo);
  w.Code(0, 1).Bits(65 - 11, 7);  // zeros for 0-64
  length(1);                      // 'A'
  w.Code(0, 1).Bits(138 - 11, 7).Code(0, 1).Bits(52 - 11, 7);  // zeros for 66-255
  length(end);
  length(length3);
  length(1);  // the one distance code
  return w;
}

struct THandCase {
  const char* Name;
  std::function<std::vector<std::uint8_t>()> Stream;
  TInflateResult Result;
  const char* Output = "";  // what is handed over: all of it with Done, what comes before a fault
};

class InflateHandMade : public testing::TestWithParam<THandCase> {};

}  // namespace

TEST_P(InflateHandMade, GivesItsResult) {
  const TDecoded d = Decode(GetParam().Stream());
  EXPECT_EQ(d.Outcome.Result, GetParam().Result);
  EXPECT_EQ(std::string(d.Bytes.begin(), d.Bytes.end()), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InflateHandMade,
    testing::Values(
        // A run: a copy from one byte back.
        THandCase{"fixed_block_with_a_run",
                  [] {
                    TBitWriter w;
                    w.Bits(1, 1).Bits(1, 2).Literal('A').LengthThree().Code(0, 5).EndOfBlock();
                    return w.Finish("AAAA");
                  },
                  TInflateResult::Done, "AAAA"},
        THandCase{"stored_block_then_fixed",
                  [] {
                    TBitWriter w;
                    w.Bits(0, 1).Bits(0, 2).Bits(0, 5).Bits(2, 16).Bits(0xFFFD, 16).Bits('h', 8).Bits('i', 8);
                    w.Bits(1, 1).Bits(1, 2).Literal('!').EndOfBlock();
                    return w.Finish("hi!");
                  },
                  TInflateResult::Done, "hi!"},
        // As zlib accepts: a distance code that is one code of one bit.
        THandCase{"one_distance_code_of_one_bit",
                  [] {
                    TBitWriter w;
                    AOneDistance(w, 2, 2).Code(0, 1).Code(0b11, 2).Code(0, 1).Code(0b10, 2);
                    return w.Finish("AAAA");
                  },
                  TInflateResult::Done, "AAAA"},
        // Cut short 65,525 bytes into a stored block: no byte that the input lacks is made up and
        // handed over, however long the block says it is.
        THandCase{"stored_block_cut_short",
                  [] {
                    TBitWriter w;
                    w.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(65535, 16).Bits(0, 16);
                    for (char c : std::string("ten bytes.")) w.Bits(static_cast<unsigned char>(c), 8);
                    return w.Bytes;
                  },
                  TInflateResult::CutShort},
        THandCase{"header_check_wrong", [] { auto s = TBitWriter().Bits(3, 3).EndOfBlock().Finish(""); s[1] = 0x02; return s; },
                  TInflateResult::Damaged},
        THandCase{"not_deflate", [] { auto s = TBitWriter().Bits(3, 3).EndOfBlock().Finish(""); s[0] = 0x77, s[1] = 0x09; return s; },
                  TInflateResult::Damaged},
        THandCase{"preset_dictionary", [] { auto s = TBitWriter().Bits(3, 3).EndOfBlock().Finish(""); s[1] = 0x3F; return s; },
                  TInflateResult::Damaged},
        THandCase{"window_above_32_kb", [] { auto s = TBitWriter().Bits(3, 3).EndOfBlock().Finish(""); s[0] = 0x88, s[1] = 0x1C; return s; },
                  TInflateResult::Damaged},
        THandCase{"block_type_3", [] { return TBitWriter().Bits(1, 1).Bits(3, 2).Finish(""); }, TInflateResult::Damaged},
        THandCase{"stored_length_check_wrong",
                  [] { return TBitWriter().Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(2, 16).Bits(0xFFFC, 16).Bits(0, 16).Finish(""); },
                  TInflateResult::Damaged},
        // The trailer is read after the output: it has been handed over.
        THandCase{"trailer_wrong", [] { auto s = TBitWriter().Bits(1, 1).Bits(1, 2).Literal('A').EndOfBlock().Finish("A"); s.back() ^= 1; return s; },
                  TInflateResult::Damaged, "A"},
        // Two back from the second byte: as far back as the output reaches, and one further.
        THandCase{"distance_to_the_start",
                  [] { return TBitWriter().Bits(1, 1).Bits(1, 2).Literal('A').Literal('B').LengthThree().Code(1, 5).EndOfBlock().Finish("ABABA"); },
                  TInflateResult::Done, "ABABA"},
        THandCase{"distance_before_the_start",
                  [] { return TBitWriter().Bits(1, 1).Bits(1, 2).Literal('A').LengthThree().Code(1, 5).EndOfBlock().Finish("AAAA"); },
                  TInflateResult::Damaged},
        THandCase{"literal_length_286", [] { return TBitWriter().Bits(1, 1).Bits(1, 2).Code(0xC6, 8).Finish(""); }, TInflateResult::Damaged},
        THandCase{"distance_code_30",
                  [] { return TBitWriter().Bits(1, 1).Bits(1, 2).Literal('A').LengthThree().Code(30, 5).Finish(""); },
                  TInflateResult::Damaged},
        THandCase{"repeat_with_no_length_before",
                  [] { return TBitWriter().DynamicHeader(257, 1, {1, 0, 0, 1}).Code(1, 1).Bits(0, 2).Finish(""); },
                  TInflateResult::Damaged},
        THandCase{"lengths_past_their_count",
                  [] {
                    TBitWriter w;
                    w.DynamicHeader(257, 1, kZeroAndLongRuns).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(127, 7);
                    return w.Finish("");
                  },
                  TInflateResult::Damaged},
        THandCase{"no_end_of_block_code",
                  [] {
                    TBitWriter w;
                    w.DynamicHeader(257, 1, kZeroAndLongRuns).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(109, 7);
                    return w.Finish("");
                  },
                  TInflateResult::Damaged},
        THandCase{"length_code_over_subscribed",
                  [] { return TBitWriter().DynamicHeader(257, 1, {1, 1, 1, 0}).Finish(""); }, TInflateResult::Damaged},
        THandCase{"literal_code_incomplete",
                  [] {
                    TBitWriter w;
                    AOneDistance(w, 2, 0);  // 'A' one bit, end of block two: a quarter of the codes unused
                    return w.Finish("");
                  },
                  TInflateResult::Damaged}),
    CaseName());

// zlib's encoder never refers further back than 32,506 bytes; deflate allows 32,768. Copies from
// 32,768 and 32,767 back, longest and shortest, over 70 KB of output: they read the oldest bytes
// that the decoder keeps. Put after each count of literals up to a longest copy's length, they
// start and end at every place in the decoder's ring of output, and against every point at which
// it hands output over.
TEST(Inflate, CopiesFromTheFarthestDistancesAllowed) {
  TBitWriter stored;
  std::string letters;
  stored.Bits(0, 1).Bits(0, 2).Bits(0, 5).Bits(32768, 16).Bits(32767, 16);
  std::uint32_t noise = 7;
  for (int i = 0; i < 32768; ++i) {
    noise = noise * 1103515245 + 12345;
    letters += static_cast<char>('a' + (noise >> 16) % 26);
    stored.Bits(static_cast<unsigned char>(letters.back()), 8);
  }
  for (int shift = 0; shift < 258; ++shift) {
    TBitWriter w = stored;
    std::string out = letters;
    w.Bits(1, 1).Bits(1, 2);
    for (int i = 0; i < shift; ++i) w.Literal('z'), out += 'z';
    for (int i = 0; out.size() < 70000; ++i) {
      const std::size_t length = i % 3 == 0 ? 3 : 258, distance = i % 2 ? 32767 : 32768;
      if (length == 3)
        w.LengthThree();
      else
        w.Code(0xC5, 8);  // length code 285: 258
      w.Code(29, 5).Bits(static_cast<unsigned>(distance - 24577), 13);
      for (std::size_t k = 0; k < length; ++k) out += out[out.size() - distance];
    }
    w.EndOfBlock();
    const TDecoded d = Decode(w.Finish(out));
    ASSERT_EQ(d.Outcome.Result, TInflateResult::Done) << "after " << shift << " literals";
    ASSERT_TRUE(std::string(d.Bytes.begin(), d.Bytes.end()) == out) << "after " << shift << " literals";
  }
}
