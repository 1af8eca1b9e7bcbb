#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace krlog::analysis {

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

// The value of a hexadecimal digit of either case, or -1.
constexpr int hexDigitValue(char c) { return hex_digits_detail::kValues[static_cast<unsigned char>(c)]; }

// An archive's ErrorCode as a number: exactly two hexadecimal digits, of
// either case; nothing for anything else.
constexpr std::optional<std::uint8_t> parseErrorCode(std::string_view errorCode) {
  if (errorCode.size() != 2) return std::nullopt;
  const int high = hexDigitValue(errorCode[0]);
  const int low = hexDigitValue(errorCode[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<std::uint8_t>(high << 4 | low);
}

}  // namespace krlog::analysis
