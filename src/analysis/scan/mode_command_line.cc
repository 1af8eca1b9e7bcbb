/*
 * Recognises a mode option in first place and parses the arguments after it into the matching
 * request of the variant. asksForMode has to be true before readModeCommandLine is called, because
 * the latter reads the first argument unchecked and takes whatever is not history or metrics for a
 * scan. Each reader stops at the first argument it refuses and returns a message instead of a
 * request.
 */
#include "analysis/scan/mode_command_line.h"

#include <algorithm>
#include <cctype>

namespace krlog::analysis {

namespace {

// Tests length and digits, not the calendar: "261201" passes, "2612" and "26120a" do not. The
// unsigned char parameter matters because isdigit is undefined for negative values other than EOF.
bool isDate(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isCardNumber(const std::string& text) {
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

Result<ModeRequest, std::string> readScan(std::span<const std::string> rest, bool rescan) {
  ScanRequest request{rescan, std::nullopt};
  for (const std::string& argument : rest) {
    if (argument.starts_with("-")) return "unknown option for a scan: " + argument;
    if (request.logDirectory) return std::string("more than one log folder");
    request.logDirectory = argument;
  }
  return ModeRequest(std::move(request));
}

Result<ModeRequest, std::string> readHistory(std::span<const std::string> rest) {
  HistoryRequest request;
  // Counts by index because --card and --since also consume the argument after them.
  for (std::size_t at = 0; at < rest.size(); ++at) {
    const std::string& argument = rest[at];
    if (argument == "--json" || argument == "-j") {
      request.json = true;
    } else if (argument == "--summary") {
      request.summary = true;
    } else if (argument == "--all") {
      request.all = true;
    } else if (argument == "--card" || argument == "--since") {
      if (at + 1 == rest.size()) return argument + " needs a value";
      // Steps past the value so the loop does not read it again as a folder. Whatever follows is
      // taken as the value: in "--card --json" it is "--json", which the digit check then refuses.
      const std::string& value = rest[++at];
      if (argument == "--card") {
        if (!isCardNumber(value)) return "not a card number: " + value;
        request.cardNumber = value;
      } else {
        if (!isDate(value)) return "not a date YYMMDD: " + value;
        request.sinceDate = value;
      }
    } else if (argument.starts_with("-")) {
      return "unknown option for the history: " + argument;
    } else if (request.logDirectory) {
      return std::string("more than one log folder");
    } else {
      request.logDirectory = argument;
    }
  }
  return ModeRequest(std::move(request));
}

Result<ModeRequest, std::string> readMetrics(std::span<const std::string> rest) {
  // The empty test comes first because the other two read rest[0].
  if (rest.empty() || rest[0].empty() || rest[0].starts_with("-")) {
    return std::string("--prometheus needs the metrics file");
  }
  MetricsRequest request{rest[0], std::nullopt};
  for (const std::string& argument : rest.subspan(1)) {
    if (argument.starts_with("-")) return "unknown option for the metrics: " + argument;
    if (request.logDirectory) return std::string("more than one log folder");
    request.logDirectory = argument;
  }
  return ModeRequest(std::move(request));
}

}  // namespace

bool asksForMode(std::span<const std::string> arguments) {
  return !arguments.empty() &&
         (arguments[0] == kScanOption || arguments[0] == kRescanOption || arguments[0] == kHistoryOption ||
          arguments[0] == kPrometheusOption);
}

Result<ModeRequest, std::string> readModeCommandLine(std::span<const std::string> arguments) {
  const std::span<const std::string> rest = arguments.subspan(1);
  if (arguments[0] == kHistoryOption) return readHistory(rest);
  if (arguments[0] == kPrometheusOption) return readMetrics(rest);
  // "--scan --rescan" is a rescan too.
  const bool rescan = arguments[0] == kRescanOption || (!rest.empty() && rest[0] == kRescanOption);
  // Drops a --rescan in second place, which readScan would refuse as an unknown option. "--scan
  // --rescan /logs" leaves just "/logs", while "--scan /logs --rescan" is still refused.
  return readScan(rest.subspan(!rest.empty() && rest[0] == kRescanOption ? 1 : 0), rescan);
}

std::string modeUsage() {
  return "usage : krlog_analysis --scan [log_directory]\n"
         "        krlog_analysis --rescan [log_directory]\n"
         "        krlog_analysis --history [log_directory] [--card N] [--since YYMMDD] [--json] [--summary] [--all]\n"
         "        krlog_analysis --prometheus metrics_file [log_directory]\n";
}

}  // namespace krlog::analysis
