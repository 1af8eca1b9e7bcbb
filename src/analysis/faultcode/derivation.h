#pragma once

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

class DefinitionIndex;

// Selects the event unit's summary bits, follows them to the root causes and
// fills the run's fault code list (primary, secondary and card-level codes).
StageOutcome deriveFaultCodes(AnalysisState& state);
// The same with the definition table's index already built.
StageOutcome deriveFaultCodes(AnalysisState& state, const DefinitionIndex& index);

}  // namespace krlog::analysis
