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
    const std::string& prefix = rows_.back().pattern.prefix();
    rowsByPrefix_[prefix].push_back(rows_.size() - 1);
    longestPrefix_ = std::max(longestPrefix_, prefix.size());
  }
}

bool NoteRuleSet::rowMatches(std::size_t row, const std::string& code) const {
  const Row& candidate = rows_[row];
  return candidate.pattern.matches(code) && !(candidate.unless && candidate.unless->matches(code));
}

const char* NoteRuleSet::lastMatch(const std::string& code) const {
  // The last matching row in table order is the latest matching row among
  // those whose prefix begins the code: each prefix's rows are tried from the
  // latest down, and only rows later than the best found so far.
  std::optional<std::size_t> latest;
  const std::string_view text(code);
  for (std::size_t length = 0; length <= std::min(text.size(), longestPrefix_); ++length) {
    const auto rows = rowsByPrefix_.find(text.substr(0, length));
    if (rows == rowsByPrefix_.end()) continue;
    for (auto row = rows->second.rbegin(); row != rows->second.rend(); ++row) {
      if (latest && *row < *latest) break;
      if (rowMatches(*row, code)) {
        latest = *row;
        break;
      }
    }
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
