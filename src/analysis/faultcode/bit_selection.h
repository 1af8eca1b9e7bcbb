#pragma once

// Picks the entries of the event unit's top-level summary bits, by the
// SelectionRuleTable and the event's ErrorCode.

#include "analysis/core/analysis_state.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

// Primary selection: every definition entry whose own bit lies in a row that
// the ErrorCode enables, in ascending table order, each once. Rewrites
// selectedEntries. Whether the bit was set is not looked at here.
void selectPrimaryEntries(AnalysisState& state);

// Fallback selection: for each error bit, in ErrorBitList order, that lies in
// an enabled row, the definition entries that sit at that bit, in table order.
// So it holds the selected entries whose bit was set, in the order the bits
// were found. Rewrites fallbackEntries.
void selectFallbackEntries(AnalysisState& state, const DefinitionIndex& index);

}  // namespace krlog::analysis
