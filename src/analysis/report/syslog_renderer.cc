/*
 * Renders run messages and whole reports as system-log lines. A report goes out as title, note
 * texts, notices and then card lines, each under the log and card number. Notes are first reduced
 * to plain texts, which drops the kinds meant only for the console.
 */
#include "analysis/report/renderer.h"

#include <string>

#include "analysis/report/note_text.h"
#include "analysis/report/syslog_output.h"

namespace krlog::analysis {

namespace {

// The system log keeps no empty lines, and of a unit only its failure: the
// notes that explain a line to a reader at the console are left out.
void appendNoteTexts(std::vector<std::string>& texts, const ReportNote& note) {
  // Has no default case, so a new note kind must be added here by hand or it produces no text.
  switch (note.kind) {
    case NoteKind::eventFailure:
    case NoteKind::initStep:
    case NoteKind::initLogData:
    case NoteKind::advice:
    case NoteKind::unitFailure:
    case NoteKind::correctableError:
    case NoteKind::precedingLog:
      texts.push_back(noteHeadline(note));
      return;
    case NoteKind::sensorAlert:
      if (!note.alert) return;
      for (std::string& line : sensorAlertLines(*note.alert)) texts.push_back(std::move(line));
      return;
    case NoteKind::notFirstEvent:
    case NoteKind::parityError:
    case NoteKind::groupEnd:
      return;
  }
}

}  // namespace

OutputLines SyslogRenderer::message(const RunMessage& message) {
  const MessageText& text = messageText(message.kind);
  // Messages marked this way bypass the system log altogether and take the console form.
  if (text.alwaysStandardError) return ConsoleRenderer().message(message);
  OutputLines lines;
  bool first = true;
  for (std::string_view line : text.lines) {
    std::string filed = filedUnder(message.logNumber, line);
    // The detail belongs to the first line only; further lines of the same message carry just the
    // log number prefix.
    if (first) filed.append(message.detail);
    lines.push_back({Channel::systemLog, std::move(filed)});
    first = false;
  }
  return lines;
}

// Keeps the order of the notes; one note may add no text, one, or several.
std::vector<std::string> syslogNoteTexts(std::span<const ReportNote> notes) {
  std::vector<std::string> texts;
  for (const ReportNote& note : notes) appendNoteTexts(texts, note);
  return texts;
}

OutputLines SyslogRenderer::report(const ReportModel& report) {
  const ReportHeading& heading = report.heading;
  OutputLines out;
  const auto send = [&out, &heading](std::string_view text) {
    out.push_back({Channel::systemLog, reportMessageText(heading.logNumber, heading.cardNumber, text)});
  };
  send(heading.syslogTitle);
  for (const std::string& text : syslogNoteTexts(report.notes)) send(text);
  for (NoticeKind notice : report.notices) send(noticeText(notice));
  // A report without a table ends after its notices.
  if (report.table) sendCardLines(heading.logNumber, heading.cardNumber, report.table->units, out);
  return out;
}

}  // namespace krlog::analysis
