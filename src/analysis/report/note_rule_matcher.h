#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/platform/pattern_match.h"
#include "analysis/report/note_rule.h"

namespace krlog::analysis {

// A note table with its patterns compiled.
class NoteRuleSet {
 public:
  explicit NoteRuleSet(std::span<const NoteRule> rules);

  // The text of the last row that matches `code`, or nullptr when none does:
  // rows are tested in table order and a later match replaces an earlier one.
  const char* lastMatch(const std::string& code) const;

  // Calls `visit(row)` with the index of every row that matches `text`, rows
  // of shorter literal prefixes first.
  template <class Visit>
  void forEachMatch(const std::string& text, Visit visit) const {
    // Only the rows whose literal prefix begins the text can match it: those
    // of the nodes along the text's path.
    std::size_t node = 0;
    for (std::size_t length = 0; node < prefixTree_.size(); ++length) {
      for (std::size_t row : prefixTree_[node].rows) {
        if (rowMatches(row, text)) visit(row);
      }
      if (length == text.size()) break;
      node = nodeAfter(node, text[length]);
      if (node == 0) break;
    }
  }

  // False when some pattern failed to compile; such a row never matches.
  bool allCompiled() const;

 private:
  struct Row {
    CompiledPattern pattern;
    std::optional<CompiledPattern> unless;
    const char* text;
  };
  bool rowMatches(std::size_t row, const std::string& code) const;

  // A node of the prefix tree: the rows whose literal prefix ends here
  // (ascending) and the nodes one character further.
  struct PrefixNode {
    std::vector<std::size_t> rows;
    std::vector<std::pair<char, std::size_t>> next;
  };
  std::size_t nodeAfter(std::size_t node, char c) const;

  std::vector<Row> rows_;
  // The rows' literal prefixes as a tree (node 0 is the empty prefix): the
  // nodes a code's characters lead through hold every row that can match it.
  std::vector<PrefixNode> prefixTree_;
};

// The event note tables, compiled on first use and kept for the process.
const NoteRuleSet& unitFailureRules();
const NoteRuleSet& environmentRules();
const NoteRuleSet& correctableRules();

}  // namespace krlog::analysis
