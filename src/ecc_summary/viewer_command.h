#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ecc_summary/summary_arguments.h"

namespace krlog::ecc_summary {

enum class ViewerMode {
  oneLog,   // CARD TYPE [DIRECTORY]: the table of one card and fault type
  allLogs,  // --all [DIRECTORY]: a line per card and fault type
  metrics,  // --prometheus FILE [DIRECTORY]: the metrics file of every card
};

// What the whole command line asks for.
struct ViewerCommand {
  ViewerMode mode = ViewerMode::oneLog;
  bool json = false;        // --json or -j: the same figures as JSON
  SummaryArguments oneLog;  // the card, type and directory of oneLog
  std::string directory;    // the directory of allLogs and metrics
  std::string metricsFile;  // the file that metrics replaces
};

// Takes the options out wherever they stand (--json and -j; --all;
// --prometheus FILE or --prometheus=FILE) and checks what is left. Without
// --all or --prometheus the rest goes through parseArguments unchanged, with
// its messages; with one of them at most a directory may follow. Options that
// cannot go together are refused.
std::variant<ViewerCommand, ArgumentFailure> parseCommandLine(const std::vector<std::string_view>& args);

}  // namespace krlog::ecc_summary
