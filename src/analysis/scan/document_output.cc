/*
 * Turns the run's end into exit status 0 or 1 for the renderer and joins its standard output lines
 * into one string.
 */
#include "analysis/scan/document_output.h"

namespace krlog::analysis {

std::string DocumentOutput::finish(RunEnd end) {
  std::string document;
  for (const OutputLine& line : renderer_.finish(end == RunEnd::completed ? 0 : 1)) {
    if (line.channel == Channel::standardOutput) document += line.text;
  }
  return document;
}

}  // namespace krlog::analysis
