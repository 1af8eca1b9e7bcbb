#pragma once

#include <array>
#include <cstdint>

namespace krlog::ecc_record {

// Bits high..low of a 64-bit register, shifted down. Bits are counted from the
// least significant end: bit 0 is the lowest bit, bit 63 the top bit.
constexpr std::uint64_t extractBits(std::uint64_t word, unsigned high, unsigned low) {
  const unsigned width = high - low + 1;
  const std::uint64_t mask = width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
  return (word >> low) & mask;
}

// One 64-bit register value as the decoders see it. Byte B0 is bits 63..56,
// B1 bits 55..48, and so on to B7, bits 7..0 (most significant byte first).
struct RegisterValue {
  std::uint64_t word = 0;

  constexpr std::uint64_t field(unsigned high, unsigned low) const { return extractBits(word, high, low); }
  constexpr bool bit(unsigned n) const { return field(n, n) != 0; }
  constexpr std::uint8_t byte(unsigned b) const {
    return static_cast<std::uint8_t>(field(63 - 8 * b, 56 - 8 * b));
  }
  // B0 to B7.
  constexpr std::array<std::uint8_t, 8> bytes() const {
    std::array<std::uint8_t, 8> out{};
    for (unsigned b = 0; b < 8; ++b) out[b] = byte(b);
    return out;
  }
};

inline constexpr RegisterValue kMissingRegister{~std::uint64_t{0}};

}  // namespace krlog::ecc_record
