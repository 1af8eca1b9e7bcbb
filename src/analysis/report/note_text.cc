/*
 * Builds the strings that renderers print for notes, without indentation or line ends.
 * noteHeadline picks the text by kind and sends register words through logDataText;
 * sensorAlertLines uses the same helper with a slightly different opening.
 */
#include "analysis/report/note_text.h"

namespace krlog::analysis {

std::string logDataText(std::string_view opening, std::string_view first, std::string_view second) {
  constexpr std::size_t kDigits = 16;
  std::string text(opening);
  const auto appendGroup = [&text](std::string_view word, std::size_t from) {
    // `from` is 0 or 8, so "03021F000000000E" gives "03021F00" and then "0000000E"; the size test
    // comes first because a short or empty word must not be indexed past its end.
    for (std::size_t i = from; i < from + kDigits / 2; ++i) {
      text.push_back(i < word.size() && word[i] != '\0' ? word[i] : '-');
    }
  };
  appendGroup(first, 0);
  text.push_back(' ');
  appendGroup(first, kDigits / 2);
  text.push_back(' ');
  appendGroup(second, 0);
  text.push_back(' ');
  appendGroup(second, kDigits / 2);
  text.push_back(')');
  return text;
}

std::string noteHeadline(const ReportNote& note) {
  switch (note.kind) {
    case NoteKind::initStep: {
      std::string line = note.text;
      // This blank is added even when both parts are empty, and a detection text brings its own
      // leading blank, hence two blanks before "(Status".
      line.push_back(' ');
      return line.append(note.detail);
    }
    case NoteKind::initLogData:
      return logDataText("(Log data: ", note.words[0], note.words[1]);
    case NoteKind::parityError:
      return "AVSDEP_EVL_Parity_Error[CORE#" + std::to_string(note.core) + "]";
    case NoteKind::eventFailure:
    case NoteKind::advice:
    case NoteKind::notFirstEvent:
    case NoteKind::unitFailure:
    case NoteKind::correctableError:
    case NoteKind::precedingLog:
      return note.text;
    case NoteKind::sensorAlert:
    case NoteKind::groupEnd:
      break;
  }
  // Reached for the two kinds that have no headline of their own.
  return {};
}

std::vector<std::string> sensorAlertLines(const SensorAlert& alert) {
  std::vector<std::string> lines = {logDataText("(Log data : ", alert.alertWord, alert.sensorWord)};
  for (const std::string* line : {&alert.kindLine, &alert.alertTitle, &alert.valueText}) {
    if (!line->empty()) lines.push_back(*line);
  }
  lines.insert(lines.end(), alert.railAlerts.begin(), alert.railAlerts.end());
  return lines;
}

}  // namespace krlog::analysis
