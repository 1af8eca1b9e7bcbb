#include "analysis/report/report.h"

namespace krlog::analysis {

StageOutcome writeReport(AnalysisState&) { return {}; }

}  // namespace krlog::analysis
