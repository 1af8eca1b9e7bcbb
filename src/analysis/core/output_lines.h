#pragma once

#include <string>
#include <vector>


namespace krlog::analysis {

enum class Channel { standardOutput, standardError, systemLog };

// One line for main to write, as a renderer made it. Text for standard output
// and standard error carries its own newline; a system-log text is one message
// without one.
struct OutputLine {
  Channel channel;
  std::string text;
};

// Lines in the order they are written; a report can run to tens of thousands.
using OutputLines = std::vector<OutputLine>;

}  // namespace krlog::analysis
