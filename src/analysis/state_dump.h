#pragma once

#include <vector>

#include "analysis/core/analysis_state.h"
#include "analysis/core/output_lines.h"

namespace krlog::analysis {

// A short account of what the acquisition stages found, one "state: " line per
// fact on standard error, for checking a run from outside.
OutputLines describeState(const AnalysisState& state);

}  // namespace krlog::analysis
