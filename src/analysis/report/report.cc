#include "analysis/report/report.h"

#include "analysis/core/event_titles.h"
#include "analysis/report/notes.h"
#include "analysis/report/blame_share.h"

namespace krlog::analysis {

namespace {

ReportHeading headingOf(std::string_view timeText, std::string_view logNumber, std::string_view cardNumber,
                        std::string consoleTitle, std::string syslogTitle) {
  return {std::string(timeText), std::string(logNumber), std::string(cardNumber), std::move(consoleTitle),
          std::move(syslogTitle)};
}

}  // namespace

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
    if (unit.percent > 0) shown.units.push_back({unit.code, unit.percent, unit.unitName, unit.serial, unit.busId});
  }

  report.notes = eventNotes(event, suspects, flags, parity);
  if (event.errorBitsCut) report.notices.push_back(NoticeKind::errorBitsCut);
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
  return report;
}

std::string_view noticeText(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::errorBitsCut:
      return "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed.";
  }
  return {};
}

}  // namespace krlog::analysis
