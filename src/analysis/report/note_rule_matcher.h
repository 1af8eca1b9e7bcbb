#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/acquisition/pattern_match.h"
#include "analysis/report/note_rule.h"

namespace krlog::analysis {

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
  bool rowMatches(std::size_t row, const std::string& code) const;

  std::vector<Row> rows_;
  // Row numbers (ascending) by the literal prefix of their pattern: only rows
  // whose prefix begins a code can match it.
  std::map<std::string, std::vector<std::size_t>, std::less<>> rowsByPrefix_;
  std::size_t longestPrefix_ = 0;
};

// The event note tables, compiled on first use and kept for the process.
const NoteRuleSet& unitFailureRules();
const NoteRuleSet& environmentRules();
const NoteRuleSet& correctableRules();

}  // namespace krlog::analysis
