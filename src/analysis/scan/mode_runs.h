#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/core/output_lines.h"
#include "analysis/scan/mode_command_line.h"
#include "common/result.h"

namespace krlog::analysis {

// What main writes for a scan or the history, line by line.
using LineSink = std::function<void(const OutputLine& line)>;

// Where the modes keep and find the verdicts.
struct ModeSettings {
  std::string historyFolder;
};

// Analyses every event of the log summary that has no verdict made from its
// present inputs (all of them for a rescan), stores each event's document and
// writes one line per event analysed and a closing count. The exit status:
// 0 when the scan went through (failed analyses are verdicts too), 1 when it
// could not run or stopped.
int runScan(const ScanRequest& request, const ModeSettings& settings, const LineSink& write);

// Writes the stored verdicts of the log folder as the request asks. The
// exit status: 0, or 1 when the history cannot be read.
int runHistory(const HistoryRequest& request, const ModeSettings& settings, const LineSink& write);

// A metrics file's content, in the text-file collector's format.
struct MetricsText {
  std::string text;
};

// The metrics of the log folder's stored verdicts and of the last scan, as
// of `now` (seconds since the epoch); or the line that says why the history
// cannot be read. A history not made yet gives the metrics of no verdict.
Result<MetricsText, std::string> historyMetrics(const MetricsRequest& request, const ModeSettings& settings,
                                                std::int64_t now);

// The log folder as the verdicts name it: the folder given, or the default
// one, with links and "." resolved where it exists.
std::string logFolderKey(const std::optional<std::string>& logDirectory);

}  // namespace krlog::analysis
