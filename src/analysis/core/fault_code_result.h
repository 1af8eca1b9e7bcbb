#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krlog::analysis {

// What the fault code stage decided: the definition table entries it chose
// (as indices) and the fault code list it built from them.
struct FaultCodeResult {
  std::vector<std::size_t> selectedEntries;
  std::vector<std::size_t> rootCauses;
  std::vector<std::size_t> fallbackEntries;
  bool causeFound = false;
  std::size_t primaryCodeCount = 0;
  std::size_t secondaryCodeCount = 0;

  std::vector<std::uint8_t> faultCodes;  // grouped byte list (fault_code_list.h)
  std::size_t faultCodeCount = 0;
};

}  // namespace krlog::analysis
