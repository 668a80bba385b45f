// The program's deflate decoder run for a fuzz target that knows what it must give: every piece it
// hands over must go on with the expected bytes, and never past their end. A fault stops the
// fuzzer at once, with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Inflate.h"

struct TDecodeChecked {
  TInflateOutcome Outcome;
  std::size_t Handed;  // bytes handed over
};

inline TDecodeChecked DecodeChecked(const std::uint8_t* in, std::size_t size, const std::uint8_t* expected,
                                    std::size_t expectedSize) {
  struct TCheck {
    const std::uint8_t* Expected;
    std::size_t Size, Handed;
    static void Piece(void* context, const std::uint8_t* bytes, std::size_t n) {
      auto* self = static_cast<TCheck*>(context);
      if (n > self->Size - self->Handed || std::memcmp(bytes, self->Expected + self->Handed, n) != 0)
        __builtin_trap();
      self->Handed += n;
    }
  } check{expected, expectedSize, 0};
  const TInflateOutcome outcome = InflateZlib(in, size, TCheck::Piece, &check);
  return {outcome, check.Handed};
}
