#pragma once

#include <cstdint>
#include <string_view>

#include "common/number_scan.h"

namespace krlog::ecc_summary {

// Reads a base-10 integer as strtol does where long has 32 bits: leading
// blanks, an optional sign, then digits up to the first character that is not
// a digit. Text without digits reads as 0; values beyond the signed 32-bit
// range are held at its nearest end instead of wrapping.
inline std::int32_t readDecimal(std::string_view text) {
  return scanAsStrtol<std::int32_t>(text, NumberBase::decimal).value;
}

}  // namespace krlog::ecc_summary
