// The Adler-32 checksum that ends a zlib stream (RFC 1950): two sums modulo 65,521, a of the
// bytes plus one and b of each a along the way, as b << 16 | a. Needs no Windows, so it also
// builds natively.
#pragma once

#include <cstddef>
#include <cstdint>

// The checksum of `size` bytes following those that gave `adler` (1 for no bytes): zlib's
// adler32() gives the same for the same bytes, split the same way or not.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* bytes, std::size_t size);
