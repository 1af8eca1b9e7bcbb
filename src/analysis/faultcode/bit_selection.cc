#include "analysis/faultcode/bit_selection.h"

#include <algorithm>

#include "analysis/faultcode/selection_rules.h"

namespace krlog::analysis {

std::vector<std::size_t> selectPrimaryEntries(const DefinitionIndex& index, std::string_view errorCode) {
  std::vector<std::size_t> selected;
  SelectionFilter(errorCode).forEachBit([&](std::uint32_t address, std::uint8_t bit) {
    for (std::uint32_t entry : index.entriesAt(index.pairAt(address, bit))) selected.push_back(entry);
  });
  std::sort(selected.begin(), selected.end());
  return selected;
}

std::vector<std::size_t> selectFallbackEntries(const ErrorBitList& errorBits, std::string_view errorCode,
                                               const DefinitionIndex& index) {
  std::vector<std::size_t> selected;
  const SelectionFilter filter(errorCode);
  for (const ErrorBit& bit : errorBits) {
    if (!filter.selects(bit.address, bit.bit)) continue;
    for (std::uint32_t entry : index.entriesAt(index.pairAt(bit.address, bit.bit))) selected.push_back(entry);
  }
  return selected;
}

}  // namespace krlog::analysis
