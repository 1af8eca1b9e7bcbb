#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"

namespace krlog::analysis {

enum class Channel { standardOutput, standardError, systemLog };

// One line for main to write. Text for standard output and standard error
// carries its own newline; a system-log text is one message without one.
struct OutputLine {
  Channel channel;
  std::string text;
};

// A stage's lines in order; a report can run to tens of thousands.
using OutputLines = LargeVector<OutputLine>;

// What a stage hands back to main: the lines to write, in order, and, when the
// run ends here, the exit status to end it with.
struct StageOutcome {
  OutputLines lines;
  std::optional<int> exitStatus;

  bool endsRun() const { return exitStatus.has_value(); }
};

}  // namespace krlog::analysis
