#pragma once

#include "analysis/driver/analysis_state.h"
#include "analysis/driver/stage_outcome.h"

namespace krlog::analysis {

// Selects the event unit's summary bits, follows them to the root causes and
// fills the run's fault code list (primary, secondary and card-level codes).
StageOutcome deriveFaultCodes(AnalysisState& state);

}  // namespace krlog::analysis
