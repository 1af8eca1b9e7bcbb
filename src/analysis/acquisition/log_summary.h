#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/acquisition/event_archive.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

// Line buffer of the log summary: longer lines arrive in pieces.
inline constexpr std::size_t kSummaryLineBuffer = 256;
// The status of an event that is described by an earlier log.
inline constexpr std::string_view kReferToPrecedingStatus = "ST=0002";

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

// The short notice for an event with status "ST=0002", in the run's mode.
OutputLines referToPrecedingNotice(const AnalysisState& state);

// Checks the command line (`arguments` after the program name), normalises the
// log number and finds its line in the log summary. For "ST=0002" it returns
// the short notice; otherwise it goes on with findEventArchive, which calls
// `started` once the archive is being unpacked.
StageOutcome locateEvent(AnalysisState& state, std::span<const std::string> arguments,
                         const UnpackingStarted& started = {});

// locateEvent, then readRegisterDumps when the event's archive was found.
StageOutcome lookUpLogSummary(AnalysisState& state, std::span<const std::string> arguments);

}  // namespace krlog::analysis
