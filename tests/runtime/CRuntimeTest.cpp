// launcher.exe's own C functions (runtime/CRuntime.cpp, here as own_NAME) against the C library
// that this test program keeps: the same results for the same calls, table by table, and a long
// random walk of allocations whose contents are checked after every step.
#include "CRuntimeTest.h"

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CRuntime.h"

namespace {

// Kept out of the optimiser's sight, so that the library's calls are made as written.
volatile std::size_t opaqueZero = 0;
std::size_t Opaque(std::size_t n) { return n + opaqueZero; }

int Sign(int n) { return (n > 0) - (n < 0); }

// What the heap promises for every block (MEMORY_ALLOCATION_ALIGNMENT): 8 bytes on 32-bit Windows,
// 16 on 64-bit.
bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % (2 * sizeof(void*)) == 0; }

std::string Null(const void* p) { return p ? "a block" : "null"; }

void RunAllocationEdgeCases() {
  // Each row: what our call gives and what the library's gives, as "null" or "a block".
  struct TRow {
    const char* Name;
    void* Own;
    void* Library;
  };
  void* ownBlock = own_malloc(32);
  void* libraryBlock = std::malloc(32);
  const std::size_t huge = Opaque(SIZE_MAX);
  const TRow rows[] = {
      {"malloc_of_zero", own_malloc(Opaque(0)), std::malloc(Opaque(0))},
      {"malloc_beyond_the_address_space", own_malloc(huge), std::malloc(huge)},
      {"malloc_of_nearly_all", own_malloc(huge - 4096), std::malloc(huge - 4096)},
      {"realloc_of_null", own_realloc(nullptr, Opaque(24)), std::realloc(nullptr, Opaque(24))},
      {"realloc_to_zero", own_realloc(ownBlock, Opaque(0)), std::realloc(libraryBlock, Opaque(0))},
      {"calloc_count_times_size_overflows", own_calloc(huge / 2 + 1, Opaque(2)), std::calloc(huge / 2 + 1, Opaque(2))},
      {"calloc_size_times_count_overflows", own_calloc(Opaque(3), huge / 3 + 1), std::calloc(Opaque(3), huge / 3 + 1)},
      {"calloc_of_zero_items", own_calloc(Opaque(0), Opaque(8)), std::calloc(Opaque(0), Opaque(8))},
      {"calloc_of_zero_size", own_calloc(Opaque(8), Opaque(0)), std::calloc(Opaque(8), Opaque(0))},
      {"calloc_beyond_the_address_space", own_calloc(huge / 16, Opaque(16)), std::calloc(huge / 16, Opaque(16))},
  };
  for (const TRow& row : rows) {
    Check(Null(row.Own) == Null(row.Library), row.Name,
          "own: " + Null(row.Own) + ", library: " + Null(row.Library));
    if (row.Own) Check(Aligned(row.Own), std::string(row.Name) + "_is_aligned", "");
    own_free(row.Own);
    std::free(row.Library);
  }
  own_free(nullptr);  // nothing to free, and no crash

  // A calloc block is zeros; a failed realloc leaves the block as it was.
  auto* zeros = static_cast<unsigned char*>(own_calloc(Opaque(1000), Opaque(7)));
  bool allZero = zeros != nullptr;
  for (std::size_t i = 0; zeros && i < 7000; ++i) allZero = allZero && zeros[i] == 0;
  Check(allZero, "calloc_block_is_zeros", "");
  std::memset(zeros, 0x5A, 7000);
  void* failed = own_realloc(zeros, huge);
  bool kept = failed == nullptr;
  for (std::size_t i = 0; kept && i < 7000; ++i) kept = zeros[i] == 0x5A;
  Check(kept, "realloc_that_fails_keeps_the_block", Null(failed));
  own_free(failed ? failed : zeros);
}

// Two copies of the same bytes: the library works on one, our function on the other.
struct TTwin {
  std::vector<unsigned char> Own, Library;
  explicit TTwin(std::size_t size) : Own(size), Library(size) {
    for (std::size_t i = 0; i < size; ++i) Own[i] = Library[i] = static_cast<unsigned char>(i * 37 + 11);
  }
};

void RunByteCases() {
  // Every offset of the two ends within a word and past it, every length up to a few words,
  // forwards and backwards over overlapping blocks: memmove, memcpy (apart), memset.
  const std::size_t span = 48;
  int wrong = 0;
  std::string first;
  auto note = [&](bool ok, const std::string& what) {
    if (!ok && wrong++ == 0) first = what;
  };
  for (std::size_t from = 0; from < 12; ++from)
    for (std::size_t to = 0; to < 12; ++to)
      for (std::size_t size = 0; size <= 3 * sizeof(void*) + 3; ++size) {
        const std::string row = std::to_string(from) + " -> " + std::to_string(to) + ", " + std::to_string(size);
        TTwin overlap(span);
        void* own = own_memmove(overlap.Own.data() + to, overlap.Own.data() + from, size);
        std::memmove(overlap.Library.data() + to, overlap.Library.data() + from, size);
        note(overlap.Own == overlap.Library && own == overlap.Own.data() + to, "memmove " + row);
        TTwin apart(2 * span);
        own = own_memcpy(apart.Own.data() + span + to, apart.Own.data() + from, size);
        std::memcpy(apart.Library.data() + span + to, apart.Library.data() + from, size);
        note(apart.Own == apart.Library && own == apart.Own.data() + span + to, "memcpy " + row);
        TTwin filled(span);
        const int value = static_cast<int>(from * 23 + to) - 128;  // negative values and above 0xFF too
        own = own_memset(filled.Own.data() + to, value * 3, size);
        std::memset(filled.Library.data() + to, value * 3, size);
        note(filled.Own == filled.Library && own == filled.Own.data() + to, "memset " + row);
      }
  Check(wrong == 0, "memmove_memcpy_memset_at_every_offset", wrong ? std::to_string(wrong) + " wrong, first " + first : "");

  // Large blocks: a megabyte moved by one byte either way over itself, and copied.
  const std::size_t large = Opaque(1u << 20);
  for (std::ptrdiff_t shift : {1, -1, 4093}) {
    TTwin twin(large + 8192);
    const std::size_t from = shift < 0 ? 4096 : 0, to = from + shift;
    own_memmove(twin.Own.data() + to, twin.Own.data() + from, large);
    std::memmove(twin.Library.data() + to, twin.Library.data() + from, large);
    Check(twin.Own == twin.Library, "memmove_of_a_megabyte_shifted_" + std::to_string(shift), "");
  }
  TTwin copy(2 * large);
  own_memcpy(copy.Own.data() + large, copy.Own.data() + 3, large - 3);
  std::memcpy(copy.Library.data() + large, copy.Library.data() + 3, large - 3);
  Check(copy.Own == copy.Library, "memcpy_of_a_megabyte", "");

  // Comparisons and searches: the sign of the answer, bytes above 0x7F unsigned.
  struct TCompare {
    const char* Name;
    const char* A;
    const char* B;
    std::size_t Size;
  };
  const TCompare compares[] = {
      {"equal", "launcher", "launcher", 9},       {"less", "launcher", "launches", 9},
      {"greater", "launches", "launcher", 9},     {"high_byte_is_greater", "a\xE9", "az", 3},
      {"prefix_is_less", "Click", "Click.dat", 6}, {"empty", "", "", 1},
      {"zero_size", "abc", "xyz", 0},
  };
  for (const TCompare& c : compares) {
    const int own = own_memcmp(c.A, c.B, Opaque(c.Size)), library = std::memcmp(c.A, c.B, Opaque(c.Size));
    Check(Sign(own) == Sign(library), std::string("memcmp_") + c.Name, std::to_string(own) + " / " + std::to_string(library));
    if (c.Size == 0) continue;
    const int ownText = own_strcmp(c.A, c.B), libraryText = std::strcmp(c.A, c.B);
    Check(Sign(ownText) == Sign(libraryText), std::string("strcmp_") + c.Name,
          std::to_string(ownText) + " / " + std::to_string(libraryText));
  }
  static const char text[] = "Setup.exe\0\xFF tail";
  const struct {
    const char* Name;
    int Value;
    std::size_t Size;
  } searches[] = {
      {"found", '.', sizeof text},     {"first_of_two", 'e', sizeof text}, {"not_found", 'q', sizeof text},
      {"past_a_zero", 't', sizeof text}, {"high_byte", 0xFF, sizeof text}, {"value_above_a_byte", 0x1FF, sizeof text},
      {"negative_value", -1, sizeof text}, {"outside_the_size", 'x', 5},  {"zero_size", 'S', 0},
  };
  for (const auto& s : searches) {
    const void* own = own_memchr(text, s.Value, Opaque(s.Size));
    const void* library = std::memchr(text, s.Value, Opaque(s.Size));
    Check(own == library, std::string("memchr_") + s.Name, "");
  }
  std::string lengths;
  bool sameLengths = true;
  for (std::size_t start = 0; start < sizeof text; ++start) {
    sameLengths = sameLengths && own_strlen(text + start) == std::strlen(text + start);
    lengths += std::to_string(own_strlen(text + start)) + " ";
  }
  Check(sameLengths, "strlen_from_every_start", lengths);
}

void RunCharacterCases() {
  std::string wrong;
  for (int c = -1; c <= 255; ++c) {
    if (!CharIsAlnum(c) != !std::isalnum(c)) wrong += " isalnum(" + std::to_string(c) + ")";
    if (!CharIsAlpha(c) != !std::isalpha(c)) wrong += " isalpha(" + std::to_string(c) + ")";
    if (CharToLower(c) != std::tolower(c)) wrong += " tolower(" + std::to_string(c) + ")";
  }
  Check(wrong.empty(), "character_classes_of_the_c_locale", wrong);
}

void RunArgumentCases() {
  const struct {
    const char* Name;
    const char* Line;
    const char* Arguments;
  } rows[] = {
      {"name_alone", "R:\\launcher.exe", ""},
      {"name_and_arguments", "R:\\launcher.exe /x y", "/x y"},
      {"quoted_name_with_a_blank", "\"C:\\My Disc\\launcher.exe\" /x", "/x"},
      {"quoted_name_then_text_at_once", "\"launcher.exe\"/x", "/x"},
      {"unclosed_quote", "\"C:\\My Disc\\launcher.exe", ""},
      {"tabs_and_blanks_after_the_name", "launcher.exe \t  a\tb ", "a\tb "},
      {"empty_line", "", ""},
      {"name_with_bytes_above_0x7f", "R:\\D\xE9mo.exe arg", "arg"},
  };
  for (const auto& row : rows) {
    std::string line = row.Line;
    const std::string got = ProgramArguments(line.data());
    Check(got == row.Arguments, std::string("program_arguments_") + row.Name, "\"" + got + "\"");
  }
}

std::string exitOrder;
void ExitA() { exitOrder += "A"; }
void ExitB() { exitOrder += "B"; }
void ExitLate() { exitOrder += "L"; }
void ExitRegistersAnother() {
  exitOrder += "R";
  own_atexit(ExitLate);
}

void RunExitCases() {
  own_atexit(ExitA);
  own_atexit(ExitRegistersAnother);
  own_atexit(ExitB);
  RunExitFunctions();
  RunExitFunctions();  // each runs once
  Check(exitOrder == "BRLA", "exit_functions_run_latest_first_each_once", exitOrder);
}

// 10,000 steps of malloc, calloc, realloc (growing, shrinking, from null, to zero) and free over a
// set of slots, each block filled with bytes of its own; after every step every live block must
// hold what was written into it (realloc keeping the bytes that fit) and lie aligned.
void RunRandomAllocations() {
  const int kSlots = 32, kSteps = 10000;
  struct TSlot {
    unsigned char* Block = nullptr;
    std::vector<unsigned char> Expected;
  };
  std::vector<TSlot> slots(kSlots);
  std::uint32_t seed = 0x1997C0DE;
  auto random = [&seed](std::uint32_t below) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed % below;
  };
  auto randomSize = [&random]() -> std::size_t { return random(50) == 0 ? random(1u << 18) : random(600); };
  auto fill = [&random](TSlot& slot, std::size_t from) {
    const auto mark = static_cast<unsigned char>(random(256));
    for (std::size_t i = from; i < slot.Expected.size(); ++i)
      slot.Block[i] = slot.Expected[i] = static_cast<unsigned char>(mark + i * 7);
  };
  std::string failure;
  for (int step = 0; step < kSteps && failure.empty(); ++step) {
    TSlot& slot = slots[random(kSlots)];
    const std::uint32_t kind = random(6);
    std::string what;
    if (!slot.Block && kind < 4) {
      // A new block: malloc, calloc (zeros) or realloc of null.
      const std::size_t size = randomSize();
      const char* calls[] = {"malloc ", "malloc ", "calloc ", "realloc null -> "};
      what = calls[kind] + std::to_string(size);
      slot.Block = static_cast<unsigned char*>(kind == 2   ? own_calloc(size, 1)
                                               : kind == 3 ? own_realloc(nullptr, size)
                                                           : own_malloc(size));
      slot.Expected.assign(slot.Block ? size : 0, 0);
      if (slot.Block && kind != 2) fill(slot, 0);
    } else if (kind < 4) {
      // Grown or shrunk: the bytes that fit stay.
      const std::size_t size = randomSize(), old = slot.Expected.size();
      what = "realloc " + std::to_string(old) + " -> " + std::to_string(size);
      auto* moved = static_cast<unsigned char*>(own_realloc(slot.Block, size));
      if (size == 0 && moved) failure = "realloc to 0 gave a block";
      if (moved || size == 0) {
        slot.Block = moved;
        slot.Expected.resize(moved ? size : 0);
        if (moved) fill(slot, old < size ? old : size);
      }
    } else if (kind == 4 && slot.Block) {
      what = "realloc " + std::to_string(slot.Expected.size()) + " -> 0";
      if (own_realloc(slot.Block, 0)) failure = "realloc to 0 gave a block";
      slot.Block = nullptr;
      slot.Expected.clear();
    } else {
      what = slot.Block ? "free" : "free of null";
      own_free(slot.Block);
      slot.Block = nullptr;
      slot.Expected.clear();
    }
    for (int i = 0; i < kSlots && failure.empty(); ++i) {
      const TSlot& s = slots[i];
      if (s.Block && !Aligned(s.Block))
        failure = "slot " + std::to_string(i) + " is not aligned";
      else if (s.Block && !s.Expected.empty() && std::memcmp(s.Block, s.Expected.data(), s.Expected.size()) != 0)
        failure = "slot " + std::to_string(i) + " lost its bytes";
    }
    if (!failure.empty()) failure = "step " + std::to_string(step) + " (" + what + "): " + failure;
  }
  for (TSlot& slot : slots) own_free(slot.Block);
  Check(failure.empty(), "ten_thousand_random_allocation_steps", failure);
}

}  // namespace

void RunCRuntimeCases() {
  RunAllocationEdgeCases();
  RunByteCases();
  RunCharacterCases();
  RunArgumentCases();
  RunExitCases();
  RunRandomAllocations();
}
