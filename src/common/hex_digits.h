#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace krlog {

namespace hex_digits_detail {
// The value of each byte as a hexadecimal digit, -1 for a byte that is none.
inline constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  return values;
}();
}  // namespace hex_digits_detail

// The value of a hexadecimal digit of either case, or -1 for any other byte:
// the bytes isxdigit accepts in the C locale, valued as strtoul(..., 16)
// values them.
constexpr int hexDigitValue(char c) { return hex_digits_detail::kValues[static_cast<unsigned char>(c)]; }

// The same for the upper-case digits alone, as this system writes them:
// "a" to "f" give -1.
constexpr int upperHexDigitValue(char c) { return c >= 'a' && c <= 'f' ? -1 : hexDigitValue(c); }

enum class HexCase { lower, upper };

// Appends `byte` as two hexadecimal digits, the high one first.
inline void appendHexByte(std::string& out, std::uint8_t byte, HexCase digitCase) {
  const char* digits = digitCase == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

}  // namespace krlog
