/*
 * Turns the command line into a request for one log number and finds that number's entry in the
 * log summary. readCommandLine pads the number and picks the summary path; lookUpLogSummary reads
 * that file piece by piece and hands each piece to scanSummaryLine, which gathers the fields in
 * one SummaryScan. The file is read to its end even after a match, because a later matching line
 * overrides an earlier one.
 */
#include "analysis/acquisition/log_summary.h"

#include <cstdio>

#include "analysis/core/text_fields.h"
#include "analysis/platform/install_paths.h"
#include "analysis/platform/line_pieces.h"
#include "analysis/platform/regular_file.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

std::string normaliseLogNumber(std::string_view argument) {
  std::string number;
  // "12" gets 5 - 2 = 3 zeros and becomes "00012"; an empty argument gets none and stays empty.
  if (argument.size() >= 1 && argument.size() <= 4) number.assign(5 - argument.size(), '0');
  number.append(argument);
  return number;
}

void scanSummaryLine(std::string_view piece, std::string_view logNumber,
                     const std::optional<std::string>& logDirectory, SummaryScan& scan) {
  FieldCursor fields(cutAtNewline(piece), ' ');
  std::optional<std::string_view> eventTime = skipComment(fields.next());
  if (!eventTime) return;
  std::optional<std::string_view> number = skipComment(fields.next());
  // The line of another event changes nothing.
  if (!number || *number != logNumber) return;
  scan.entry.eventTime.assign(*eventTime);
  scan.found = true;
  // A named log directory holds the archive whatever the line says.
  if (logDirectory) scan.entry.dataDirectory = *logDirectory;
  // The null target keeps the line's directory from replacing the named one, which is set above so
  // that it holds even when the line ends early.
  std::string* targets[] = {&scan.entry.cardNumber, &scan.entry.eventName, &scan.entry.status,
                            logDirectory ? nullptr : &scan.entry.dataDirectory};
  for (std::string* target : targets) {
    std::optional<std::string_view> field = skipComment(fields.next());
    // The fields not reached keep what an earlier matching line left in them.
    if (!field) return;
    if (target != nullptr) target->assign(*field);
  }
}

std::string summaryTimeText(std::string_view eventTime) {
  std::string text(clampedSubstring(eventTime, 0, 6));
  // Offset 6 is skipped whatever it holds: "261216_080419" gives "261216", then "08", "04" and
  // "19" from offsets 7, 9 and 11.
  text.append(",").append(clampedSubstring(eventTime, 7, 2));
  text.append(":").append(clampedSubstring(eventTime, 9, 2));
  text.append(":").append(clampedSubstring(eventTime, 11, 2));
  return text;
}

StageResult<EventRequest> readCommandLine(std::span<const std::string> arguments) {
  if (arguments.size() != 1 && arguments.size() != 2) return RunMessage{MessageKind::wrongArguments, "", ""};
  EventRequest request;
  request.logNumber = normaliseLogNumber(arguments[0]);
  request.summaryPath = kDefaultSummaryPath;
  // With "-syslog" logDirectory stays unset, so the data directory comes from the summary line
  // itself.
  if (arguments.size() == 2 && arguments[1] != kSyslogArgument) {
    request.logDirectory = arguments[1];
    request.summaryPath = arguments[1] + "/log_summary";
  }
  return request;
}

StageResult<LogSummaryEntry> lookUpLogSummary(const EventRequest& request) {
  SummaryScan scan;
  UniqueFile summaryFile = openRegularStream(request.summaryPath);
  if (!summaryFile) return RunMessage{MessageKind::summaryFileMissing, request.logNumber, ""};
  LinePieceReader reader(summaryFile.get(), kSummaryLineBuffer);
  std::string_view piece;
  std::string spill;
  while (reader.next(piece, spill)) scanSummaryLine(piece, request.logNumber, request.logDirectory, scan);
  if (!scan.found) return RunMessage{MessageKind::logNumberMissing, request.logNumber, ""};
  return std::move(scan.entry);
}

}  // namespace krlog::analysis
