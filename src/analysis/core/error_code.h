#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/hex_digits.h"

namespace krlog::analysis {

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
