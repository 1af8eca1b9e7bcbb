#pragma once

#include "analysis/driver/analysis_state.h"
#include "analysis/driver/stage_outcome.h"

namespace krlog::analysis {

// Loads the FRU table, resolves the suspected units and produces the analysis
// result for the run's output mode.
StageOutcome writeReport(AnalysisState& state);

}  // namespace krlog::analysis
