/*
 * Builds the console text of an analysis run as a list of output lines and prints nothing itself.
 * The report goes to standard output in a fixed order: heading, suspect table, notes, notices. Run
 * messages go to standard error. Notes pass through one switch that picks the indent and the
 * number of lines from the note's kind, and the same switch serves callers that want the note
 * lines alone. No call keeps state for the next one.
 */
#include "analysis/report/renderer.h"

#include <string>

#include "analysis/report/console_table.h"
#include "analysis/report/note_text.h"

namespace krlog::analysis {

namespace {

constexpr std::string_view kContinuationIndent = "        ";
constexpr std::string_view kHeadlineIndent = "         ";
constexpr std::string_view kDetailIndent = "          ";

// Adds no newline: every caller has to end its text with one, or the next line joins it.
void printLine(OutputLines& out, std::string text) { out.push_back({Channel::standardOutput, std::move(text)}); }

// printf's "%*s": right-aligned in `width`, a longer text whole.
void appendRightAligned(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

// The event line, an empty line and the log number line.
OutputLines headingLines(const ReportHeading& heading) {
  std::string eventLine;
  appendRightAligned(eventLine, heading.timeText, 15);
  eventLine += "  ";
  appendRightAligned(eventLine, heading.logNumber, 6);
  eventLine.append("  KR").append(heading.cardNumber).append(" ").append(heading.consoleTitle).append("\n");

  std::string logNumberLine = "<Log No.";
  // A log number "00042" fills these five columns exactly, while the six columns of the event line
  // put one more blank before it.
  appendRightAligned(logNumberLine, heading.logNumber, 5);
  logNumberLine += " Korrin 3.0 Analysis Result>\n";

  OutputLines out;
  printLine(out, std::move(eventLine));
  printLine(out, "\n");
  printLine(out, std::move(logNumberLine));
  return out;
}

void printIndented(OutputLines& out, std::string_view indent, std::string_view text) {
  std::string line;
  line.reserve(indent.size() + text.size() + 1);
  line.append(indent).append(text).push_back('\n');
  printLine(out, std::move(line));
}

// Unit failures and correctable errors take two lines, with the detail one column deeper than the
// headline. A sensor alert without its data prints nothing, and a group end is only an empty line.
void printNote(OutputLines& out, const ReportNote& note) {
  switch (note.kind) {
    case NoteKind::eventFailure:
    case NoteKind::advice:
    case NoteKind::notFirstEvent:
    case NoteKind::precedingLog:
      printIndented(out, kHeadlineIndent, noteHeadline(note));
      return;
    case NoteKind::initStep:
    case NoteKind::initLogData:
    case NoteKind::parityError:
      printIndented(out, kDetailIndent, noteHeadline(note));
      return;
    case NoteKind::unitFailure:
    case NoteKind::correctableError:
      printIndented(out, kHeadlineIndent, noteHeadline(note));
      printIndented(out, kDetailIndent, note.detail);
      return;
    case NoteKind::sensorAlert:
      if (!note.alert) return;
      for (const std::string& line : sensorAlertLines(*note.alert)) printIndented(out, kDetailIndent, line);
      return;
    case NoteKind::groupEnd:
      printLine(out, "\n");
      return;
  }
}

}  // namespace

// The default ending adds no lines. A renderer that holds its output back until the run is over,
// as the JSON one does, overrides it.
OutputLines Renderer::finish(int) { return {}; }

OutputLines ConsoleRenderer::message(const RunMessage& message) {
  OutputLines lines;
  bool first = true;
  for (std::string_view text : messageText(message.kind).lines) {
    std::string line(first ? std::string_view() : kContinuationIndent);
    line.append(text);
    // The detail belongs to the first line only; later lines are fixed text behind the
    // continuation indent.
    if (first) line.append(message.detail);
    line.push_back('\n');
    lines.push_back({Channel::standardError, std::move(line)});
    first = false;
  }
  return lines;
}

OutputLines consoleNoteLines(std::span<const ReportNote> notes) {
  OutputLines out;
  for (const ReportNote& note : notes) printNote(out, note);
  return out;
}

OutputLines ConsoleRenderer::report(const ReportModel& report) {
  OutputLines out = headingLines(report.heading);
  if (report.table) {
    for (std::string& line : consoleTableHead()) printLine(out, std::move(line));
    for (std::string& line : consoleTableRows(*report.table)) printLine(out, std::move(line));
  } else {
    // The table rows bring their own closing empty line, so this one keeps a gap above "Note:"
    // when there is no table.
    printLine(out, "\n");
  }
  printLine(out, "    Note:\n");
  for (const ReportNote& note : report.notes) printNote(out, note);
  for (NoticeKind notice : report.notices) {
    printIndented(out, kHeadlineIndent, noticeText(notice));
    printLine(out, "\n");
  }
  return out;
}

}  // namespace krlog::analysis
