#include "SysUtils.h"

#include <utility>

// Kept out of line so that the return address is the raiser's code, not an inlined copy.
__attribute__((noinline)) Exception::Exception(std::string message)
    : FMessage(std::move(message)), FAddress(__builtin_return_address(0)) {}
