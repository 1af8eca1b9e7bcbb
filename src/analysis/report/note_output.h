#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

// Collects the note section in the run's output mode. On the console every
// line goes to standard output with its indent and newline; in syslog mode a
// note is one bare message text (the report adds the "LOG_NO.%s: KR%s: "
// prefix when it sends it) and console-only lines are dropped.
class NoteLines {
 public:
  explicit NoteLines(OutputMode mode) : mode_(mode) {}

  bool console() const { return mode_ == OutputMode::console; }

  // A note line: nine blanks on the console.
  void plain(std::string_view text) { add("         ", text); }

  // A detail under a note: ten blanks on the console.
  void detail(std::string_view text) { add("          ", text); }

  // A unit's failure text and, on the console only, its note text below it.
  void unitNote(std::string_view failureText, std::string_view noteText) {
    plain(failureText);
    if (console()) {
      detail(noteText);
    }
  }

  // An empty line; the system log keeps no empty lines.
  void emptyLine() {
    if (console()) {
      lines_.push_back({Channel::standardOutput, "\n"});
    }
  }

  // What the operator is asked to check when the event names no unit.
  void advicePair() {
    plain("There may be a problem on the power supply or the PCI bus.");
    plain("Please check LED.");
    emptyLine();
  }

  OutputLines take() { return std::move(lines_); }

 private:
  void add(std::string_view indent, std::string_view text) {
    if (console()) {
      std::string line;
      line.reserve(indent.size() + text.size() + 1);
      line.append(indent).append(text).push_back('\n');
      lines_.push_back({Channel::standardOutput, std::move(line)});
    } else {
      lines_.push_back({Channel::systemLog, std::string(text)});
    }
  }

  OutputMode mode_;
  OutputLines lines_;
};

// True when the event's ErrorCode is `lowerCode`, compared without regard to case.
inline bool errorCodeIs(std::string_view errorCode, std::string_view lowerCode) {
  if (errorCode.size() != lowerCode.size()) {
    return false;
  }
  for (std::size_t i = 0; i < errorCode.size(); ++i) {
    const char c = errorCode[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lowerCode[i]) {
      return false;
    }
  }
  return true;
}

// The "Log data" text of two register words: sixteen characters of each, in
// four groups of eight, after `opening` (which carries the open bracket and
// the colon). A register the dumps did not hold has an empty text; its places,
// and any place past the end of a shorter text, are shown as "-" so that the
// line keeps its four groups and never carries a NUL byte or a digit the
// card did not report.
inline std::string logDataText(std::string_view opening, std::string_view first,
                               std::string_view second) {
  constexpr std::size_t kDigits = 16;
  std::string text(opening);
  const auto appendGroup = [&text](std::string_view word, std::size_t from) {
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

}  // namespace krlog::analysis
