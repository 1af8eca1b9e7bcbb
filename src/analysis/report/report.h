#pragma once

#include <optional>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"
#include "analysis/report/fru_table.h"

namespace krlog::analysis {

// The last note of a result whose ErrorBitList was cut at its capacity.
inline constexpr const char* kErrorBitsCutNotice =
    "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed.";

// Loads the FRU table, resolves the suspected units and produces the analysis
// result for the run's output mode.
StageOutcome writeReport(AnalysisState& state);
// The same with the FRU table loaded beforehand: `table` and `failure` as
// loadFruTable left them.
StageOutcome writeReport(AnalysisState& state, std::optional<FruTable> table, StageOutcome failure);

}  // namespace krlog::analysis
