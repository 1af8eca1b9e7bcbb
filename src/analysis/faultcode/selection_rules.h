#pragma once

// The SelectionRuleTable: which register bits are the top-level summary bits
// of the unit an event's ErrorCode names.
//
// Bit numbers count from the most significant end of the 64-bit register
// (bit 0 is the top bit), as in ErrorBit. A row's bit set holds register bit
// n as mask bit (1 << n).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/core/error_code.h"

namespace krlog::analysis {

struct SelectionRule {
  std::uint8_t family = 0;                 // 1 to 15
  std::array<std::uint8_t, 2> codes{};     // the row's own ErrorCodes
  std::uint8_t codeCount = 0;              // 1 or 2
  std::uint32_t address = 0;
  std::uint64_t bitSet = 0;

  constexpr bool holdsBit(std::uint8_t bit) const {
    return bit < 64 && ((bitSet >> bit) & 1U) != 0;
  }
};

// ErrorCodes that enable every row.
inline constexpr std::array<std::uint8_t, 2> kWildcardCodes = {0xd1, 0xff};

namespace selection_rules_detail {

constexpr std::uint64_t bitRange(unsigned first, unsigned last) {
  std::uint64_t mask = 0;
  for (unsigned bit = first; bit <= last; ++bit) mask |= std::uint64_t{1} << bit;
  return mask;
}

// One line per run of rows that follow one pattern. Row n of a line has the
// codes firstCode + n * codeStep (and secondCode + n * codeStep), the address
// firstAddress + n * addressStep and the bit set of row 0 shifted by n * bitStep.
struct RowPattern {
  std::uint8_t family;
  std::uint8_t rows;
  std::uint8_t firstCode;
  std::int16_t secondCode;  // -1: the rows have one own code
  std::uint8_t codeStep;
  std::uint32_t firstAddress;
  std::uint32_t addressStep;
  std::uint64_t firstBitSet;
  std::uint8_t bitStep;
};

inline constexpr RowPattern kRowPatterns[] = {
    // family, rows, code, second code, step, address, address step, bits, bit step
    {1, 18, 0x00, -1, 1, 0x80530080, 0x400, bitRange(4, 29), 0},    // cores
    {2, 18, 0x18, -1, 1, 0x80530080, 0x400, bitRange(36, 52), 0},   // core common logic
    {3, 16, 0x30, -1, 1, 0x80560400, 0x2000, bitRange(8, 27), 0},   // LLC banks
    {4, 6, 0x40, 0xd8, 1, 0x80550808, 0x2000, bitRange(5, 5) | bitRange(7, 14), 0},  // MCU, HBM
    {5, 1, 0x48, -1, 0, 0x80500318, 0, bitRange(0, 23), 0},         // chip common logic
    {5, 1, 0x49, -1, 0, 0x80500318, 0, bitRange(24, 24), 0},
    {5, 1, 0x4c, -1, 0, 0x80500318, 0, bitRange(25, 25), 0},        // chip sensor
    {6, 6, 0x50, -1, 1, 0x80500320, 0, bitRange(16, 16), 1},        // MCU memory
    {7, 16, 0x58, -1, 1, 0x80500328, 0, bitRange(16, 16), 1},       // LLC memory
    {8, 18, 0x68, -1, 1, 0x80500320, 0, bitRange(46, 46), 1},       // core data path
    {9, 16, 0x80, -1, 1, 0x80500330, 0, bitRange(0, 0), 1},         // LLC data path
    {10, 6, 0x90, -1, 1, 0x80500328, 0, bitRange(48, 48), 1},       // MCU data path
    {11, 2, 0x98, -1, 1, 0x80500330, 0, bitRange(16, 16), 1},       // PEU, DMU data path
    {12, 3, 0x9a, -1, 1, 0x805003a0, 0, bitRange(4, 4), 1},         // VCC memory
    {13, 18, 0xa0, -1, 1, 0x80500330, 0, bitRange(46, 46), 1},      // core VR
    {14, 18, 0xb8, -1, 1, 0x80500338, 0, bitRange(46, 46), 1},      // core L3
    {15, 2, 0x4a, 0x4d, 0, 0x80500338, 0, bitRange(24, 24), 1},     // both rows: "4a" or "4d"
};

constexpr std::size_t countRows() {
  std::size_t rows = 0;
  for (const RowPattern& pattern : kRowPatterns) rows += pattern.rows;
  return rows;
}

template <std::size_t Rows>
constexpr std::array<SelectionRule, Rows> expandRows() {
  std::array<SelectionRule, Rows> table{};
  std::size_t at = 0;
  for (const RowPattern& pattern : kRowPatterns) {
    for (unsigned n = 0; n < pattern.rows; ++n) {
      SelectionRule& rule = table[at++];
      rule.family = pattern.family;
      rule.codes[0] = static_cast<std::uint8_t>(pattern.firstCode + n * pattern.codeStep);
      rule.codeCount = 1;
      if (pattern.secondCode >= 0) {
        rule.codes[1] = static_cast<std::uint8_t>(pattern.secondCode + n * pattern.codeStep);
        rule.codeCount = 2;
      }
      rule.address = pattern.firstAddress + n * pattern.addressStep;
      rule.bitSet = pattern.firstBitSet << (n * pattern.bitStep);
    }
  }
  return table;
}

}  // namespace selection_rules_detail

inline constexpr auto SelectionRuleTable =
    selection_rules_detail::expandRows<selection_rules_detail::countRows()>();
static_assert(SelectionRuleTable.size() == 166);

// True when the ErrorCode is one of the row's own codes or a wildcard,
// compared over the whole text without regard to case.
bool rowEnabledBy(const SelectionRule& rule, std::string_view errorCode);

// The rows that one ErrorCode enables, merged per register, for testing many
// bits against them.
class SelectionFilter {
 public:
  explicit SelectionFilter(std::string_view errorCode);

  // True when (address, bit) lies in the bit set of an enabled row.
  bool selects(std::uint32_t address, std::uint8_t bit) const;

 private:
  struct Register {
    std::uint32_t address;
    std::uint64_t bitSet;
  };
  std::vector<Register> registers_;  // ascending by address
  // The enabled rows' lowest and highest register: most bits of a card lie
  // outside them and are turned down without a search.
  std::uint32_t lowest_ = 1;
  std::uint32_t highest_ = 0;
};

}  // namespace krlog::analysis
