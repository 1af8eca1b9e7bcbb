#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/event_request.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/stage_result.h"

namespace krlog::analysis {

// Line buffer of the log summary: longer lines arrive in pieces.
inline constexpr std::size_t kSummaryLineBuffer = 256;

// Pads a log number of one to four characters with zeros to five; any other
// length stays as typed. The characters themselves are not examined.
std::string normaliseLogNumber(std::string_view argument);

// What the summary says about one log number so far.
struct SummaryScan {
  LogSummaryEntry entry;
  bool found = false;
};

// Takes one piece of the log summary into `scan`. Fields are blank-separated;
// a matching line sets each field it has, so the last match wins per field.
// With a log directory the data directory is that directory.
void scanSummaryLine(std::string_view piece, std::string_view logNumber,
                     const std::optional<std::string>& logDirectory, SummaryScan& scan);

// "YYMMDD,hh:mm:ss" from the summary's event time (date, one separator, time);
// characters beyond the end of a shorter time add nothing.
std::string summaryTimeText(std::string_view eventTime);

// Checks the command line (`arguments` after the program name): a log number,
// then optionally a log folder or "-syslog". Normalises the log number.
StageResult<EventRequest> readCommandLine(std::span<const std::string> arguments);

// The log summary's line for the requested log number.
StageResult<LogSummaryEntry> lookUpLogSummary(const EventRequest& request);

}  // namespace krlog::analysis
