#include "analysis/acquisition/log_summary.h"

#include <cstdio>

#include "analysis/acquisition/event_archive.h"
#include "analysis/platform/line_pieces.h"
#include "analysis/acquisition/register_dump.h"
#include "analysis/platform/regular_file.h"
#include "analysis/core/stage_messages.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/unique_handles.h"
#include "analysis/core/event_titles.h"

namespace krlog::analysis {

namespace {

constexpr std::string_view kSyslogArgument = "-syslog";
constexpr const char* kUsageLine =
    "        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n";

StageOutcome wrongArguments() {
  return failure({toStandardError("Error : Wrong arguments.\n"),
                  toStandardError("        Please check arguments.\n"), toStandardError(kUsageLine)});
}

StageOutcome summaryFileMissing() {
  return failure({toStandardError("Error : Not found log summary file in the log directory.\n"),
                  toStandardError("        Please check arguments.\n"), toStandardError(kUsageLine)});
}

StageOutcome logNumberMissing(const AnalysisState& state) {
  if (state.outputMode == OutputMode::syslog) {
    return failure(
        {logNumberNotice(state.logNumber, "Error : Not found log number in the log summary file."),
         logNumberNotice(state.logNumber,
                         "Please check log number.(log number:00000 - 99999)")});
  }
  return failure({toStandardError("Error : Not found log number in the log summary file.\n"),
                  toStandardError("        Please check log number.(log number:00000 - 99999)\n")});
}

}  // namespace

std::string normaliseLogNumber(std::string_view argument) {
  std::string number;
  if (argument.size() >= 1 && argument.size() <= 4) number.assign(5 - argument.size(), '0');
  number.append(argument);
  return number;
}

void scanSummaryLine(std::string_view piece, std::string_view logNumber,
                     const std::optional<std::string>& logDirectory, SummaryScan& scan) {
  std::vector<std::string_view> fields = splitFields(cutAtNewline(piece), ' ');
  std::optional<std::string_view> eventTime = fieldAt(fields, 0);
  if (!eventTime) return;
  std::optional<std::string_view> number = fieldAt(fields, 1);
  if (!number) return;
  bool matches = *number == logNumber;
  if (matches) {
    scan.entry.eventTime.assign(*eventTime);
    scan.found = true;
    // A named log directory holds the archive whatever the line says.
    if (logDirectory) scan.entry.dataDirectory = *logDirectory;
  }
  std::string* targets[] = {&scan.entry.cardNumber, &scan.entry.eventName, &scan.entry.status,
                            logDirectory ? nullptr : &scan.entry.dataDirectory};
  for (std::size_t index = 2; index < 6; ++index) {
    std::optional<std::string_view> field = fieldAt(fields, index);
    if (!field) return;
    std::string* target = targets[index - 2];
    if (matches && target != nullptr) target->assign(*field);
  }
}

std::string summaryTimeText(std::string_view eventTime) {
  std::string text(clampedSubstring(eventTime, 0, 6));
  text.append(",").append(clampedSubstring(eventTime, 7, 2));
  text.append(":").append(clampedSubstring(eventTime, 9, 2));
  text.append(":").append(clampedSubstring(eventTime, 11, 2));
  return text;
}

OutputLines referToPrecedingNotice(const AnalysisState& state) {
  const LogSummaryEntry& summary = state.summary;
  if (state.outputMode == OutputMode::syslog) {
    std::string card = "KR" + summary.cardNumber + ": ";
    return {logNumberNotice(state.logNumber,
                            card + titleForEventName(summary.eventName, TitleForm::syslog)),
            logNumberNotice(state.logNumber, card + "Please refer to the preceding log.")};
  }
  OutputLines lines =
      headingLines(summaryTimeText(summary.eventTime), state.logNumber, summary.cardNumber,
                   titleForEventName(summary.eventName, TitleForm::console));
  for (const char* text : {"\n", "    Note:\n", "         Please refer to the preceding log.\n", "\n"}) {
    lines.push_back(toStandardOutput(text));
  }
  return lines;
}

StageOutcome locateEvent(AnalysisState& state, std::span<const std::string> arguments,
                         const UnpackingStarted& started) {
  if (arguments.size() != 1 && arguments.size() != 2) return wrongArguments();
  state.logNumber = normaliseLogNumber(arguments[0]);

  std::optional<std::string> logDirectory;
  if (arguments.size() == 2 && arguments[1] != kSyslogArgument) {
    logDirectory = arguments[1];
    state.logDirectory = arguments[1];
    state.summaryPath = arguments[1] + "/log_summary";
  }

  SummaryScan scan;
  {
    UniqueFile summaryFile = openRegularStream(state.summaryPath);
    if (!summaryFile) return summaryFileMissing();
    LinePieceReader reader(summaryFile.get(), kSummaryLineBuffer);
    std::string piece;
    while (reader.next(piece)) scanSummaryLine(piece, state.logNumber, logDirectory, scan);
  }
  state.summary = std::move(scan.entry);
  if (!scan.found) return logNumberMissing(state);

  if (state.summary.status == kReferToPrecedingStatus) {
    return StageOutcome{referToPrecedingNotice(state), std::nullopt};
  }

  return findEventArchive(state, started);
}

StageOutcome lookUpLogSummary(AnalysisState& state, std::span<const std::string> arguments) {
  StageOutcome outcome = locateEvent(state, arguments);
  if (!outcome.endsRun() && state.summary.status != kReferToPrecedingStatus) readRegisterDumps(state);
  return outcome;
}

}  // namespace krlog::analysis
