/*
 * Both selections go from register bits to definition entries through the index: the primary one
 * walks the bits of the enabled rows, the fallback one walks the error bits that the filter
 * passes.
 */
#include "analysis/faultcode/bit_selection.h"

#include <algorithm>

#include "analysis/faultcode/selection_rules.h"

namespace krlog::analysis {

std::vector<std::size_t> selectPrimaryEntries(const DefinitionIndex& index, std::string_view errorCode) {
  std::vector<std::size_t> selected;
  for (const SelectionRule& rule : SelectionRuleTable) {
    if (!rowEnabledBy(rule, errorCode)) continue;
    for (std::uint8_t bit = 0; bit < 64; ++bit) {
      if (!rule.holdsBit(bit)) continue;
      for (std::uint32_t entry : index.entriesAt(index.pairAt(rule.address, bit))) selected.push_back(entry);
    }
  }
  // Entries arrive in rule and bit order, and std::unique drops only neighbouring repeats, so the
  // sort must come first.
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());  // rows may share bits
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
  // Nothing is sorted or merged here: an error bit listed twice yields its entries twice.
  return selected;
}

}  // namespace krlog::analysis
