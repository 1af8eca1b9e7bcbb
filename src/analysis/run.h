#pragma once

#include <span>
#include <string>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

// Where the run's messages go. Only the program's entry point implements it:
// the stages and the driver never write themselves.
class OutcomeWriter {
 public:
  virtual ~OutcomeWriter() = default;
  // False when no system log takes messages (the writer has said so on
  // standard error): the run ends at once with status 1.
  virtual bool openSystemLog() = 0;
  virtual void write(const StageOutcome& outcome) = 0;
  virtual void closeSystemLog() = 0;
};

struct RunOptions {
  // Write a short account of the acquired state to standard error before the
  // report (for test runs of the program).
  bool dumpState = false;
};

// The analyser's run over `arguments` (those after the program name): fixes
// the output mode and paths, then calls the stages in order, handing each
// stage's outcome to `writer`. Returns the exit status.
int runAnalysis(AnalysisState& state, std::span<const std::string> arguments,
                OutcomeWriter& writer, RunOptions options = {});

}  // namespace krlog::analysis
