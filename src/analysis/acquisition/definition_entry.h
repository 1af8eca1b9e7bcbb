#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krlog::analysis {

// One error bit that the card knows: where it sits, the higher-level bit it
// reports into, and the number that ends the fault codes built from it.
// Bit numbers count from the most significant end (bit 0 is the top bit).
struct DefinitionEntry {
  std::string bitName;        // at most 20 characters
  std::uint8_t caseNumber = 0;
  std::uint32_t upperAddress = 0;
  std::uint8_t upperBit = 0;
  std::uint32_t address = 0;
  std::uint8_t bit = 0;
  std::string description;    // at most 150 characters
};

// Loaded once, read-only afterwards, addressed by index in file order.
using DefinitionTable = std::vector<DefinitionEntry>;

}  // namespace krlog::analysis
