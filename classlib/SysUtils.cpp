#include "SysUtils.h"

#include <utility>

// Kept out of line so that the return address is the raiser's code, not an inlined copy.
__attribute__((noinline)) Exception::Exception(std::string message)
    : FMessage(std::move(message)), FToLookUp(false), FAddress(__builtin_return_address(0)) {}

__attribute__((noinline)) Exception::Exception() : FToLookUp(true), FAddress(__builtin_return_address(0)) {}

const std::string& Exception::Message() const {
  if (FToLookUp) {
    FMessage = LookUpMessage();
    FToLookUp = false;
  }
  return FMessage;
}

const char* Exception::what() const noexcept {
  try {
    return Message().c_str();
  } catch (...) {
    return "";
  }
}
