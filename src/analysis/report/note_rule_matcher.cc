#include "analysis/report/note_rule_matcher.h"

#include <algorithm>

#include "analysis/report/note_correctable_table.h"
#include "analysis/report/note_environment_table.h"
#include "analysis/report/note_unit_failure_table.h"

namespace krlog::analysis {

NoteRuleSet::NoteRuleSet(std::span<const NoteRule> rules) {
  rows_.reserve(rules.size());
  for (const NoteRule& rule : rules) {
    std::optional<CompiledPattern> unless;
    if (rule.unlessPattern != nullptr) {
      unless.emplace(rule.unlessPattern);
    }
    rows_.push_back(Row{CompiledPattern(rule.pattern), std::move(unless), rule.text});
    std::size_t node = 0;
    if (prefixTree_.empty()) prefixTree_.emplace_back();
    for (char c : rows_.back().pattern.prefix()) {
      std::size_t child = nodeAfter(node, c);
      if (child == 0) {
        child = prefixTree_.size();
        prefixTree_[node].next.emplace_back(c, child);
        prefixTree_.emplace_back();
      }
      node = child;
    }
    prefixTree_[node].rows.push_back(rows_.size() - 1);
  }
}

std::size_t NoteRuleSet::nodeAfter(std::size_t node, char c) const {
  for (const auto& [character, child] : prefixTree_[node].next) {
    if (character == c) return child;
  }
  return 0;  // the root is nobody's child
}

bool NoteRuleSet::rowMatches(std::size_t row, const std::string& code) const {
  const Row& candidate = rows_[row];
  return candidate.pattern.matches(code) && !(candidate.unless && candidate.unless->matches(code));
}

const char* NoteRuleSet::lastMatch(const std::string& code) const {
  // The last matching row in table order is the latest matching row among
  // those whose prefix begins the code (the nodes along the code's path): each
  // node's rows are tried from the latest down, and only rows later than the
  // best found so far, so that few patterns run.
  std::optional<std::size_t> latest;
  std::size_t node = 0;
  for (std::size_t length = 0; node < prefixTree_.size(); ++length) {
    const std::vector<std::size_t>& rows = prefixTree_[node].rows;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (latest && *row < *latest) break;
      if (rowMatches(*row, code)) {
        latest = *row;
        break;
      }
    }
    if (length == code.size()) break;
    node = nodeAfter(node, code[length]);
    if (node == 0) break;
  }
  return latest ? rows_[*latest].text : nullptr;
}

bool NoteRuleSet::allCompiled() const {
  return std::all_of(rows_.begin(), rows_.end(), [](const Row& row) {
    return row.pattern.compiled() && (!row.unless || row.unless->compiled());
  });
}

const NoteRuleSet& unitFailureRules() {
  static const NoteRuleSet rules(kUnitFailureTable);
  return rules;
}

const NoteRuleSet& environmentRules() {
  static const NoteRuleSet rules(kEnvironmentTable);
  return rules;
}

const NoteRuleSet& correctableRules() {
  static const NoteRuleSet rules(kCorrectableTable);
  return rules;
}

}  // namespace krlog::analysis
