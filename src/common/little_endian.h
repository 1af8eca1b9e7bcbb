#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace krlog {

// Numbers stored least significant byte first, as the register dumps and the
// sealed files hold them.

inline std::uint32_t littleEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

inline std::uint64_t littleEndian64(const unsigned char* bytes) {
  return std::uint64_t{littleEndian32(bytes)} | std::uint64_t{littleEndian32(bytes + 4)} << 32;
}

// The `width` (at most 8) bytes at `bytes` as one number.
inline std::uint64_t readLittleEndian(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

// Stores the low `width` (at most 8) bytes of `value` at `out`.
inline void writeLittleEndian(unsigned char* out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void appendLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace krlog
