#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// ErrorCodes first..last name instances 0.. of a unit.
struct ErrorCodeRange {
  std::uint32_t first;
  std::uint32_t last;

  constexpr bool contains(std::uint32_t code) const { return code >= first && code <= last; }
  constexpr unsigned instance(std::uint32_t code) const { return code - first; }
};

// "Error: Invalid Err Code <code>(<rangeText>).\n", the code in upper-case
// hexadecimal of at least two digits; rangeText as the unit states it, e.g. "0x50-55".
Status invalidErrorCode(std::uint32_t code, std::string_view rangeText);

// prefix followed by index in decimal, zero-padded to digits: ("LLC", 7, 2) gives "LLC07".
std::string instanceName(std::string_view prefix, unsigned index, int digits);

}  // namespace krlog::ecc_record
