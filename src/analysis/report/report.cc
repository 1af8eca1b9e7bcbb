/*
 * Assembles the result of an event as plain data, leaving its layout to the renderers. buildReport
 * turns the fault codes into suspects, derives flags from them and parity facts from the error
 * bits, then hands these to both the share decision and the notes, so the two rest on the same
 * findings. precedingLogReport takes a shorter path that needs no suspects. resolveRootCauses
 * stands apart, since buildReport takes its causes already resolved.
 */
#include "analysis/report/report.h"

#include "analysis/core/event_titles.h"
#include "analysis/core/fault_code_list.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/report/blame_share.h"
#include "analysis/report/notes.h"

namespace krlog::analysis {

namespace {

ReportHeading headingOf(std::string_view timeText, std::string_view logNumber, std::string_view cardNumber,
                        std::string consoleTitle, std::string syslogTitle) {
  // The initialisers follow the field order of ReportHeading; all five are strings, so a swapped
  // pair would still compile.
  return {std::string(timeText), std::string(logNumber), std::string(cardNumber), std::move(consoleTitle),
          std::move(syslogTitle)};
}

// What the analysis worked on and found, for the forms that show it as data.
AnalysisFacts analysisFacts(const ReportInput& input) {
  AnalysisFacts facts;
  facts.errorBitCount = input.event.errorBits.size();
  facts.rootCauses.assign(input.rootCauses.begin(), input.rootCauses.end());
  facts.faultCodes.reserve(input.faultCodeCount);
  // Reads the raw list, not the suspects, so a code that yields no suspect is still reported.
  forEachFaultCode(input.faultCodeCount, input.faultCodes,
                   [&facts](const FaultCodeView& record) { facts.faultCodes.push_back(record.code); });
  return facts;
}

}  // namespace

std::vector<RootCause> resolveRootCauses(const DefinitionTable& definitions, std::span<const std::size_t> indices) {
  std::vector<RootCause> causes;
  // No accepted index equals the table size, so the first one opens a new cause and back() is not
  // called on an empty vector.
  std::size_t previous = definitions.size();
  for (std::size_t index : indices) {
    // A skipped index leaves previous as it was: with two definitions, 1, 1, 1, 0, 7, 0, 1 gives
    // three causes with 3, 2 and 1 paths.
    if (index >= definitions.size()) continue;
    if (index == previous) {
      ++causes.back().paths;
    } else {
      causes.push_back({definitions[index], 1});
    }
    previous = index;
  }
  return causes;
}

ReportModel buildReport(const ReportInput& input, const FruTable& table) {
  const ReportEvent& event = input.event;
  ReportModel report;
  report.heading = headingOf(reportTimeText(event.eventStamp), event.logNumber, event.cardNumber,
                             titleFor(event.category, event.errorCode, TitleForm::console),
                             titleFor(event.category, event.errorCode, TitleForm::syslog));

  const SuspectList suspects = buildSuspectList(input.faultCodes, input.faultCodeCount, table, input.card);
  const NoteFlags flags = computeNoteFlags(suspects);
  const EvlParity parity = evlParity(event.errorBits);

  SuspectTable& shown = report.table.emplace();
  shown.split = decideShare(event, flags, parity);
  for (const SuspectUnit& unit : suspects) {
    // Units without a percent get no row, yet eventNotes still receives them through suspects.
    if (unit.percent > 0) shown.units.push_back({unit.code, unit.percent, unit.unitName, unit.serial, unit.busId});
  }

  report.notes = eventNotes(event, suspects, flags, parity);
  if (event.errorBitsCut) report.notices.push_back(NoticeKind::errorBitsCut);

  report.event = {std::string(event.category), std::string(event.errorCode), "", std::string(event.status)};
  report.card = input.card;
  report.analysis = analysisFacts(input);
  return report;
}

ReportModel precedingLogReport(std::string_view summaryTimeText, std::string_view logNumber,
                               std::string_view cardNumber, std::string_view eventName) {
  ReportModel report;
  report.heading = headingOf(summaryTimeText, logNumber, cardNumber,
                             titleForEventName(eventName, TitleForm::console),
                             titleForEventName(eventName, TitleForm::syslog));
  ReportNote note{NoteKind::precedingLog};
  note.text = "Please refer to the preceding log.";
  report.notes.push_back(std::move(note));
  report.notes.push_back({NoteKind::groupEnd});
  report.event.eventName = eventName;
  report.event.status = kReferToPrecedingStatus;
  return report;
}

std::string_view noticeText(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::errorBitsCut:
      return "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed.";
  }
  // Reached by a value outside the enumeration; without a default label, compilers can warn about
  // an unhandled kind.
  return {};
}

}  // namespace krlog::analysis
