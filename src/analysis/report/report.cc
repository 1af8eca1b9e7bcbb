#include "analysis/report/report.h"

#include "analysis/report/console_table.h"
#include "analysis/core/event_titles.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/notes.h"
#include "analysis/report/suspect_resolution.h"
#include "analysis/report/syslog_output.h"

namespace krlog::analysis {

namespace {

void printLine(OutputLines& out, std::string text) {
  out.push_back({Channel::standardOutput, std::move(text)});
}

}  // namespace

StageOutcome writeReport(AnalysisState& state) {
  StageOutcome failure;
  std::optional<FruTable> table = loadFruTable(state, failure);
  return writeReport(state, std::move(table), std::move(failure));
}

StageOutcome writeReport(AnalysisState& state, std::optional<FruTable> table, StageOutcome failure) {
  if (!table) return failure;
  StageOutcome outcome;

  const SuspectList suspects =
      buildSuspectList(state.faultCodes, state.faultCodeCount, *table, state.cardInfo);
  const bool console = state.outputMode == OutputMode::console;
  OutputLines& out = outcome.lines;

  if (console) {
    for (OutputLine& line : printHeading(state)) out.push_back(std::move(line));
  } else {
    sendReportMessage(state, titleFor(state.category, state.errorCode, TitleForm::syslog), out);
  }

  const NoteFlags flags = computeNoteFlags(suspects);
  const EvlParity parity = evlParity(state.errorBits);

  if (console) {
    for (std::string& line : consoleTableHead()) printLine(out, std::move(line));
    const ShareSplit split = decideShare(state, flags, parity);
    for (std::string& line : consoleTableRows(suspects, split)) printLine(out, std::move(line));
    printLine(out, "    Note:\n");
  }

  for (OutputLine& note : eventNotes(state, suspects, flags, parity)) {
    if (console) {
      out.push_back(std::move(note));
    } else {
      sendReportMessage(state, note.text, out);
    }
  }

  if (state.errorBitsCut) {
    if (console) {
      printLine(out, "         " + std::string(kErrorBitsCutNotice) + "\n");
      printLine(out, "\n");
    } else {
      sendReportMessage(state, kErrorBitsCutNotice, out);
    }
  }

  if (!console) sendCardLines(state, suspects, out);
  return outcome;
}

}  // namespace krlog::analysis
