#include "analysis/driver/analysis_state.h"

int main() {
  krlog::analysis::AnalysisState state;
  (void)state;
  return 0;
}
