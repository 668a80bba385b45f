#include "Inflate.h"

#include "Adler32.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// Codes of up to kFastBits bits decode with one table lookup; longer ones (rare symbols, by the
// way Huffman codes are made) are walked through bit by bit.
constexpr int kFastBits = 10;
constexpr int kMaxCodeBits = 15;
constexpr std::size_t kWindow = 32768;   // the farthest a back reference reaches
constexpr std::size_t kMaxMatch = 258;   // the longest back reference
constexpr std::size_t kCopySlack = 8;    // word copies may write this far past a match's end
// Output goes round a ring of the window and the word copies' slack: the slack a match writes past
// its end then lands on bytes older than the window of the next symbol. Before each symbol, the
// output not yet handed to the sink is at most kHandMark bytes, so that the symbol writes over no
// byte not handed over.
constexpr std::size_t kRingSize = kWindow + kCopySlack;
constexpr std::size_t kHandMark = kRingSize - kMaxMatch - kCopySlack;

// The low `len` bits of a code (at most kFastBits) in reverse order, a byte reversed at a time.
constexpr auto kReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte)
    for (unsigned b = 0; b < 8; ++b) table[byte] |= static_cast<std::uint8_t>(((byte >> b) & 1u) << (7 - b));
  return table;
}();
inline unsigned Reversed(unsigned code, int len) {
  return (unsigned{kReversedBytes[code & 0xFF]} << 8 | kReversedBytes[(code >> 8) & 0xFF]) >> (16 - len);
}

// A canonical Huffman code, as deflate builds it from the code length of each symbol.
struct THuffman {
  std::uint16_t Fast[1 << kFastBits];  // by the next kFastBits bits: symbol << 4 | code length, 0 when longer
  std::uint16_t Count[kMaxCodeBits + 1];  // codes of each length
  std::uint16_t Symbols[288];             // the symbols in code order

  // False for lengths that give no usable code: more codes than the lengths have room for, or
  // too few unless it is one code of one bit (which deflate allows for distances).
  bool Build(const std::uint8_t* lengths, int n, bool mayBeIncomplete) {
    std::fill(std::begin(Count), std::end(Count), 0);
    for (int s = 0; s < n; ++s) ++Count[lengths[s]];
    Count[0] = 0;
    int left = 1, longest = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      left = 2 * left - Count[len];
      if (left < 0) return false;
      if (Count[len]) longest = len;
    }
    if (left > 0 && !(mayBeIncomplete && longest <= 1)) return false;
    std::uint16_t next[kMaxCodeBits + 2] = {};
    for (int len = 1; len <= kMaxCodeBits; ++len) next[len + 1] = static_cast<std::uint16_t>(next[len] + Count[len]);
    for (int s = 0; s < n; ++s)
      if (lengths[s]) Symbols[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
    // The bit stream sends a code's first bit lowest, so each short code fills every table slot
    // whose low bits are the code reversed.
    std::fill(std::begin(Fast), std::end(Fast), 0);
    unsigned code = 0;
    int index = 0;
    for (int len = 1; len <= kFastBits; ++len, code <<= 1)
      for (int k = 0; k < Count[len]; ++k, ++code, ++index) {
        const unsigned reversed = Reversed(code, len);
        for (unsigned slot = reversed; slot < (1u << kFastBits); slot += 1u << len)
          Fast[slot] = static_cast<std::uint16_t>(Symbols[index] << 4 | len);
      }
    return true;
  }
};

// Kept inline when optimising for size too: these run once or more for every symbol decoded.
#define INFLATE_HOT [[gnu::always_inline]] inline

// The input as a stream of bits, first bit lowest, in a buffer of the machine's word: a 64-bit
// buffer in 32-bit code would spend two registers and a pair of instructions on every shift. Past
// the input's end it reads zero bytes and counts them, so that using any of them is seen as input
// cut short.
using TBitWord = std::size_t;
constexpr int kWordBits = 8 * sizeof(TBitWord);
// What a refill leaves in the buffer at least: 56 bits for a 64-bit word, 24 for a 32-bit one.
// A length code and its extra bits (15 + 5) always fit after one refill; a distance code and its
// extra bits (15 + 13) fit beside them only in a 64-bit word: a 32-bit one refills before the
// distance code, and again before its extra bits when fewer are left.
constexpr int kRefilled = kWordBits - 8;
constexpr bool kDistanceNeedsRefill = kRefilled < 15 + 5 + 15 + 13;
static_assert(kRefilled >= 15 + 5, "a length code and its extra bits fit after a refill");

struct TBitReader {
  const std::uint8_t* In;
  const std::uint8_t* End;
  TBitWord Bits = 0;  // Count bits are valid; bits above them repeat input not yet counted
  int Count = 0;
  std::size_t Padding = 0;  // zero bytes read past the end

  // At least kRefilled bits in the buffer.
  INFLATE_HOT void Refill() {
    if (End - In >= static_cast<std::ptrdiff_t>(sizeof(TBitWord))) {
      TBitWord word;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, In, sizeof word);
      } else {
        word = 0;
        for (int i = static_cast<int>(sizeof word) - 1; i >= 0; --i) word = word << 8 | In[i];
      }
      Bits |= word << Count;
      In += (kWordBits - 1 - Count) >> 3;
      Count |= kRefilled;
      return;
    }
    while (Count <= kRefilled) {
      TBitWord byte = 0;
      if (In < End)
        byte = *In++;
      else
        ++Padding;
      Bits |= byte << Count;
      Count += 8;
    }
  }
  // Whether bits past the input's end have been used.
  INFLATE_HOT bool Overrun() const { return Padding * 8 > static_cast<std::size_t>(Count); }
  INFLATE_HOT std::uint32_t Take(int n) {
    const auto value = static_cast<std::uint32_t>(Bits & ((TBitWord{1} << n) - 1));
    Bits >>= n;
    Count -= n;
    return value;
  }
  // The input bytes not used yet (whole bytes still in the buffer included).
  std::size_t LeftIn() const {
    const std::size_t buffered = static_cast<std::size_t>(Count) / 8;
    return static_cast<std::size_t>(End - In) + (buffered > Padding ? buffered - Padding : 0);
  }

  // The next symbol of the code, or -1 for bits that are no code of it. Needs kMaxCodeBits bits in
  // the buffer.
  INFLATE_HOT int Decode(const THuffman& h) {
    const unsigned entry = h.Fast[Bits & ((1u << kFastBits) - 1)];
    if (entry) {
      Take(entry & 15);
      return static_cast<int>(entry >> 4);
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      code |= static_cast<int>((Bits >> (len - 1)) & 1);
      const int count = h.Count[len];
      if (code - first < count) {
        Take(len);
        return h.Symbols[index + code - first];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }
};

// The ring's place after `at`, and the one `back` bytes before it: each goes round at its end.
INFLATE_HOT std::size_t RingNext(std::size_t at) { return at + 1 == kRingSize ? 0 : at + 1; }
INFLATE_HOT std::size_t RingBack(std::size_t at, std::size_t back) {
  return at >= back ? at - back : at + kRingSize - back;
}

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                             33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

class TInflater {
 public:
  TInflater(const std::uint8_t* in, std::size_t size, TInflateSink sink, void* context)
      : FBits{in, in + size}, FSink(sink), FContext(context), FRing(new std::uint8_t[kRingSize]) {}

  TInflateOutcome Run() {
    const TInflateResult result = Stream();
    return {result, result == TInflateResult::Done ? FBits.LeftIn() : 0};
  }

 private:
  TBitReader FBits;
  TInflateSink FSink;
  void* FContext;
  std::unique_ptr<std::uint8_t[]> FRing;
  std::size_t FAt = 0;       // where the next byte goes in the ring
  std::size_t FTotal = 0;    // bytes decoded
  std::size_t FHanded = 0;   // of them, those handed to the sink
  std::uint32_t FAdler = 1;  // of the bytes handed over
  THuffman FLiterals, FDistances;

  TInflateResult Stream() {
    Refill();
    const std::uint32_t method = FBits.Take(8), flags = FBits.Take(8);
    if (FBits.Overrun()) return TInflateResult::CutShort;
    // Deflate with a window of at most 32 KB, a header whose check adds up, no preset dictionary.
    if ((method & 15) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 || (flags & 0x20))
      return TInflateResult::Damaged;
    for (bool last = false; !last;) {
      Refill();
      last = FBits.Take(1) != 0;
      const std::uint32_t type = FBits.Take(2);
      if (FBits.Overrun()) return TInflateResult::CutShort;
      TInflateResult result = TInflateResult::Damaged;
      if (type == 0) result = Stored();
      if (type == 1) result = Fixed();
      if (type == 2) result = Dynamic();
      if (result != TInflateResult::Done) return result;
    }
    Hand();
    // The trailer, from the next whole byte: the Adler-32 of the output, high byte first.
    FBits.Take(FBits.Count & 7);
    std::uint32_t adler = 0;
    for (int i = 0; i < 4; ++i) {
      Refill();
      adler = adler << 8 | FBits.Take(8);
    }
    if (FBits.Overrun()) return TInflateResult::CutShort;
    return adler == FAdler ? TInflateResult::Done : TInflateResult::Damaged;
  }

  // The bit reader's steps for the headers, the trailer and stored bytes, out of line: only the
  // symbols' loop needs them inline.
  [[gnu::noinline]] void Refill() { FBits.Refill(); }
  [[gnu::noinline]] int Decode(const THuffman& h) { return FBits.Decode(h); }

  // Hands the new output to the sink, adding it to the checksum: one piece, or two where it goes
  // round the ring's end.
  void Hand() {
    const std::size_t n = FTotal - FHanded, from = RingBack(FAt, n);
    const std::size_t first = std::min(n, kRingSize - from);
    if (first) HandPiece(FRing.get() + from, first);
    if (n > first) HandPiece(FRing.get(), n - first);
    FHanded = FTotal;
  }

  void HandPiece(const std::uint8_t* p, std::size_t n) {
    FAdler = Adler32(FAdler, p, n);
    FSink(FContext, p, n);
  }

  // Makes room for the longest match: hands the output over once the mark is passed.
  void Room() {
    if (FTotal - FHanded > kHandMark) Hand();
  }

  void Put(std::uint8_t byte) {
    FRing[FAt] = byte;
    FAt = RingNext(FAt);
    ++FTotal;
  }

  TInflateResult Stored() {
    FBits.Take(FBits.Count & 7);
    Refill();
    const std::uint32_t length = FBits.Take(16);
    Refill();
    const std::uint32_t check = FBits.Take(16);
    if (FBits.Overrun()) return TInflateResult::CutShort;
    if (length != (~check & 0xFFFF)) return TInflateResult::Damaged;
    // A byte at a time: stored blocks hold what did not compress, of which pictures have little.
    for (std::size_t left = length; left; --left) {
      Room();
      Refill();
      const auto byte = static_cast<std::uint8_t>(FBits.Take(8));
      if (FBits.Overrun()) return TInflateResult::CutShort;
      Put(byte);
    }
    return TInflateResult::Done;
  }

  TInflateResult Fixed() {
    std::uint8_t lengths[288];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    FLiterals.Build(lengths, 288, false);
    // 32 distance codes of five bits; the last two are no distance.
    std::fill(lengths, lengths + 32, 5);
    FDistances.Build(lengths, 32, false);
    return Codes();
  }

  TInflateResult Dynamic() {
    Refill();
    const int literals = static_cast<int>(FBits.Take(5)) + 257, distances = static_cast<int>(FBits.Take(5)) + 1;
    const int codeLengths = static_cast<int>(FBits.Take(4)) + 4;
    if (FBits.Overrun()) return TInflateResult::CutShort;
    if (literals > 286 || distances > 30) return TInflateResult::Damaged;
    std::uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < codeLengths; ++i) {
      Refill();
      lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(FBits.Take(3));
    }
    if (FBits.Overrun()) return TInflateResult::CutShort;
    THuffman& lengthCode = FLiterals;  // built again from the lengths read with it
    if (!lengthCode.Build(lengths, 19, false)) return TInflateResult::Damaged;
    std::fill(lengths, lengths + 19, 0);
    for (int index = 0; index < literals + distances;) {
      Refill();
      const int symbol = Decode(lengthCode);
      // Bits past the input's end may read as anything: using them is input cut short.
      if (FBits.Overrun()) return TInflateResult::CutShort;
      if (symbol < 0) return TInflateResult::Damaged;
      if (symbol < 16) {
        lengths[index++] = static_cast<std::uint8_t>(symbol);
      } else {
        // 16 repeats the length before 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
        if (symbol == 16 && index == 0) return TInflateResult::Damaged;
        const std::uint8_t length = symbol == 16 ? lengths[index - 1] : 0;
        const int repeat = symbol == 16   ? 3 + static_cast<int>(FBits.Take(2))
                           : symbol == 17 ? 3 + static_cast<int>(FBits.Take(3))
                                          : 11 + static_cast<int>(FBits.Take(7));
        if (FBits.Overrun()) return TInflateResult::CutShort;
        if (index + repeat > literals + distances) return TInflateResult::Damaged;
        std::fill(lengths + index, lengths + index + repeat, length);
        index += repeat;
      }
    }
    // A block must be able to end.
    if (lengths[256] == 0) return TInflateResult::Damaged;
    // As zlib does, a code may be incomplete only when it is a single code of one bit (or none).
    if (!FLiterals.Build(lengths, literals, true) || !FDistances.Build(lengths + literals, distances, true))
      return TInflateResult::Damaged;
    return Codes();
  }

  // The symbols of one block, up to its end code. The bit reader and the write position are held
  // in locals: stores into the output may alias any member, which would keep them in memory.
  TInflateResult Codes() {
    TBitReader bits = FBits;
    std::size_t at = FAt, total = FTotal, handMark = FHanded + kHandMark;
    std::uint8_t* const ring = FRing.get();
    const auto end = [&](TInflateResult result) {
      FBits = bits;
      FAt = at;
      FTotal = total;
      return result;
    };
    const auto fault = [&] { return end(bits.Overrun() ? TInflateResult::CutShort : TInflateResult::Damaged); };
    for (;;) {
      // A 32-bit buffer often still holds a length code and its extra bits: then it waits.
      if (!kDistanceNeedsRefill || bits.Count < kMaxCodeBits + 5) bits.Refill();
      if (total > handMark) {
        // Literals are not checked for bits past the input's end one by one: a literal made of
        // them is found here, before it is handed over, or at the block's end.
        if (bits.Overrun()) return fault();
        FAt = at;
        FTotal = total;
        Hand();
        handMark = FHanded + kHandMark;
      }
      std::uint8_t* const to = ring + at;
      const int symbol = bits.Decode(FLiterals);
      if (symbol < 256) {
        if (symbol < 0) return fault();
        *to = static_cast<std::uint8_t>(symbol);
        ++total;
        at = RingNext(at);
        continue;
      }
      if (symbol == 256) return bits.Overrun() ? fault() : end(TInflateResult::Done);
      if (symbol > 285) return fault();
      const std::size_t length = kLengthBase[symbol - 257] + bits.Take(kLengthExtra[symbol - 257]);
      if (kDistanceNeedsRefill && bits.Count < kMaxCodeBits) bits.Refill();
      const int code = bits.Decode(FDistances);
      if (code < 0 || code > 29) return fault();
      if (kDistanceNeedsRefill && bits.Count < kDistanceExtra[code]) bits.Refill();
      const std::size_t distance = kDistanceBase[code] + bits.Take(kDistanceExtra[code]);
      // The ring holds the kWindow bytes before the write position once that many are decoded.
      if (bits.Overrun() || distance > total) return fault();
      std::size_t from = RingBack(at, distance);
      total += length;
      if (at + length + kCopySlack <= kRingSize && from + length + kCopySlack <= kRingSize) {
        // Neither end goes round the ring. A source that lies after the copy in the ring (it went
        // round) is at least kCopySlack bytes ahead of it: each word is read before it is written.
        const std::uint8_t* source = ring + from;
        if (distance >= 8) {
          // Eight bytes at a time: each word is read from bytes already written.
          for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, source + i, 8);
        } else if (distance == 1) {
          std::memset(to, *source, length);
        } else {
          for (std::size_t i = 0; i < length; ++i) to[i] = source[i];
        }
        at += length;
        continue;
      }
      // Near the ring's end: a byte at a time, each side going round on its own.
      for (std::size_t i = 0; i < length; ++i) {
        ring[at] = ring[from];
        at = RingNext(at);
        from = RingNext(from);
      }
    }
  }
};

}  // namespace

TInflateOutcome InflateZlib(const std::uint8_t* in, std::size_t size, TInflateSink sink, void* context) {
  return TInflater(in, size, sink, context).Run();
}
