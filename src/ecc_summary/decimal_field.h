#pragma once

#include <cstdint>
#include <string_view>

namespace krlog::ecc_summary {

// Reads a base-10 integer the way the C library does: leading blanks, an
// optional sign, then digits up to the first character that is not a digit.
// Text without digits reads as 0; values beyond the signed 32-bit range are
// held at its nearest end instead of wrapping.
std::int32_t readDecimal(std::string_view text);

}  // namespace krlog::ecc_summary
