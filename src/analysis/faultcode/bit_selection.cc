#include "analysis/faultcode/bit_selection.h"

#include "analysis/faultcode/selection_rules.h"

namespace krlog::analysis {

void selectPrimaryEntries(AnalysisState& state) {
  state.selectedEntries.clear();
  const SelectionFilter filter(state.errorCode);
  for (std::size_t entry = 0; entry < state.definitions.size(); ++entry) {
    const DefinitionEntry& e = state.definitions[entry];
    if (filter.selects(e.address, e.bit)) state.selectedEntries.push_back(entry);
  }
}

void selectFallbackEntries(AnalysisState& state, const DefinitionIndex& index) {
  state.fallbackEntries.clear();
  const SelectionFilter filter(state.errorCode);
  for (const ErrorBit& bit : state.errorBits) {
    if (!filter.selects(bit.address, bit.bit)) continue;
    for (std::uint32_t entry : index.entriesAt(index.pairAt(bit.address, bit.bit))) {
      state.fallbackEntries.push_back(entry);
    }
  }
}

}  // namespace krlog::analysis
