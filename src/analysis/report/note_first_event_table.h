#pragma once

#include <array>
#include <cstdint>

#include "analysis/core/error_bit.h"

namespace krlog::analysis {

// Which error bits prove that an event of a common block is the first one.
// An ErrorCode from `firstCode` to `lastCode` names unit k = code - firstCode;
// the event is a first event when the list holds `commonBit` (if the row has
// one) and the unit's bit (`unitAddress`, `unitBitBase` + k). Bit numbers
// count from the most significant end, as in the error bit list.
struct FirstEventRule {
  std::uint8_t firstCode;
  std::uint8_t lastCode;
  bool hasCommonBit;
  ErrorBit commonBit;
  std::uint32_t unitAddress;
  std::uint8_t unitBitBase;
};

inline constexpr std::array<FirstEventRule, 4> kFirstEventTable = {{
    {0x18, 0x29, false, {}, 0x80500308, 20},                  // processor network NRT0..17
    {0x30, 0x3f, true, {0x80500308, 51}, 0x80500310, 48},     // last-level cache banks 0..15
    {0x40, 0x45, true, {0x80500308, 52}, 0x80500310, 40},     // memory controllers 0..5
    {0xd8, 0xdd, true, {0x80500308, 52}, 0x80500310, 40},     // HBM stacks 0..5
}};

}  // namespace krlog::analysis
