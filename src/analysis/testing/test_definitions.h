#pragma once

// Small definition tables for the fault code tests.

#include <cstdint>
#include <string_view>

#include "analysis/core/definition_entry.h"

namespace krlog::analysis::testing {

// An entry at (address, bit) that reports into (upperAddress, upperBit).
inline DefinitionEntry entryAt(std::uint32_t address, std::uint8_t bit,
                               std::uint32_t upperAddress = 0, std::uint8_t upperBit = 0,
                               std::string_view name = "EIA00X", std::uint8_t caseNumber = 1) {
  DefinitionEntry entry;
  entry.bitName = name;  // copied when the entry joins a table
  entry.caseNumber = caseNumber;
  entry.upperAddress = upperAddress;
  entry.upperBit = upperBit;
  entry.address = address;
  entry.bit = bit;
  return entry;
}

// An entry named `name` with the case number, placed nowhere in particular.
inline DefinitionEntry namedEntry(std::string_view name, std::uint8_t caseNumber) {
  return entryAt(0x1000, 0, 0, 0, name, caseNumber);
}

}  // namespace krlog::analysis::testing
