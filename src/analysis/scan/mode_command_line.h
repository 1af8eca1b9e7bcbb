#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "common/result.h"

namespace krlog::analysis {

inline constexpr const char* kScanOption = "--scan";
inline constexpr const char* kRescanOption = "--rescan";
inline constexpr const char* kHistoryOption = "--history";
inline constexpr const char* kPrometheusOption = "--prometheus";

// `--scan [LOG_DIRECTORY]`, `--rescan [LOG_DIRECTORY]`.
struct ScanRequest {
  bool rescan = false;
  std::optional<std::string> logDirectory;
};

// `--history [LOG_DIRECTORY] [--card N] [--since YYMMDD] [--json] [--summary] [--all]`.
struct HistoryRequest {
  std::optional<std::string> logDirectory;
  std::optional<std::string> cardNumber;
  std::optional<std::string> sinceDate;
  bool json = false;
  bool summary = false;
  bool all = false;
};

// `--prometheus FILE [LOG_DIRECTORY]`: the history's metrics into FILE.
struct MetricsRequest {
  std::string file;
  std::optional<std::string> logDirectory;
};

using ModeRequest = std::variant<ScanRequest, HistoryRequest, MetricsRequest>;

// Whether the command line asks for a scan, the history or its metrics: its
// first argument is one of their options. Any other command line is an event's.
bool asksForMode(std::span<const std::string> arguments);

// The request, or the line that says what is wrong with the command line.
Result<ModeRequest, std::string> readModeCommandLine(std::span<const std::string> arguments);

// The usage lines of the modes.
std::string modeUsage();

}  // namespace krlog::analysis
