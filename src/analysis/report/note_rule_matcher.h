#pragma once

#include <regex.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/report/note_rule.h"

namespace krlog::analysis {

// The literal text that every match of an anchored POSIX extended regular
// expression must begin with: for "^VMC0[0-7]Z23|^VMC0[0-7]Z34" it is "VMC0".
// Empty when that cannot be told safely (a branch without "^", a bracket or
// group holding "|", ...); an empty prefix filters nothing.
std::string literalPrefix(std::string_view pattern);

// A POSIX extended regular expression compiled once. A text that lacks the
// pattern's literal prefix is refused without running the expression, which
// gives the same answer as running it.
class CompiledPattern {
 public:
  explicit CompiledPattern(const char* pattern);

  bool compiled() const { return regex_ != nullptr; }
  bool matches(const std::string& text) const;

 private:
  struct RegexFree {
    void operator()(regex_t* regex) const;
  };
  std::unique_ptr<regex_t, RegexFree> regex_;
  std::string prefix_;
};

// A note table with its patterns compiled.
class NoteRuleSet {
 public:
  explicit NoteRuleSet(std::span<const NoteRule> rules);

  // The text of the last row that matches `code`, or nullptr when none does:
  // rows are tested in table order and a later match replaces an earlier one.
  const char* lastMatch(const std::string& code) const;

  // False when some pattern failed to compile; such a row never matches.
  bool allCompiled() const;

 private:
  struct Row {
    CompiledPattern pattern;
    std::optional<CompiledPattern> unless;
    const char* text;
  };
  std::vector<Row> rows_;
};

// The event note tables, compiled on first use and kept for the process.
const NoteRuleSet& unitFailureRules();
const NoteRuleSet& environmentRules();
const NoteRuleSet& correctableRules();

}  // namespace krlog::analysis
