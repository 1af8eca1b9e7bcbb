#pragma once

#include <cstdint>
#include <string_view>

namespace krlog::sealreader {

// The integrity-check identifier as the command line gives it: read like a
// base-16 number (leading white space, an optional sign and an optional "0x"
// or "0X" are taken; reading stops at the first character that is not a
// hexadecimal digit; no digits gives 0) and cut to its low 32 bits. Long
// inputs are cut, not saturated.
std::uint32_t parseIdentifier(std::string_view text);

}  // namespace krlog::sealreader
