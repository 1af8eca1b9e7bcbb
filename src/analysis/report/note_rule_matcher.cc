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
  }
}

const char* NoteRuleSet::lastMatch(const std::string& code) const {
  const char* text = nullptr;
  for (const Row& row : rows_) {
    if (row.pattern.matches(code) && !(row.unless && row.unless->matches(code))) {
      text = row.text;
    }
  }
  return text;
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
