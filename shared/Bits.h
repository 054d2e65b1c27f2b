#pragma once
// Bit helpers for the 64-bit report-section masks and the upper-case
// letter masks of names. The two helpers count bits differently on
// purpose: TestBit64 counts from 1 (check number n is bit n-1), SetBit64
// counts from 0 (a character position); they are never used on the same
// mask.
#include <cstdint>

namespace lvx {

// True when bit Bit-1 of Value is set. The bit number is taken modulo 64:
// Bit 0 tests bit 63 and Bit 65 tests bit 0.
constexpr bool TestBit64(std::uint8_t Bit, std::int64_t Value) {
  const unsigned shift = (static_cast<unsigned>(Bit) + 63u) & 63u;
  return ((static_cast<std::uint64_t>(Value) >> shift) & 1u) != 0;
}

// Value with bit (Bit and 63) set.
constexpr std::int64_t SetBit64(std::uint8_t Bit, std::int64_t Value) {
  const unsigned shift = static_cast<unsigned>(Bit) & 63u;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(Value) |
                                   (std::uint64_t{1} << shift));
}

}  // namespace lvx
