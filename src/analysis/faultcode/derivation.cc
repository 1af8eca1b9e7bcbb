#include "analysis/faultcode/derivation.h"

namespace krlog::analysis {

StageOutcome deriveFaultCodes(AnalysisState&) { return {}; }

}  // namespace krlog::analysis
