#include "analysis/report/note_rule_matcher.h"

#include <algorithm>

#include "analysis/report/note_correctable_table.h"
#include "analysis/report/note_environment_table.h"
#include "analysis/report/note_unit_failure_table.h"

namespace krlog::analysis {
namespace {

constexpr std::string_view kSpecialCharacters = ".[]()*+?{}|\\^$";
constexpr std::string_view kRepeaters = "*+?{";

// The literal prefix of one "^"-anchored branch; nullopt when not anchored.
std::optional<std::string> branchPrefix(std::string_view branch) {
  if (branch.empty() || branch.front() != '^') {
    return std::nullopt;
  }
  std::string prefix;
  std::size_t i = 1;
  while (i < branch.size() && kSpecialCharacters.find(branch[i]) == std::string_view::npos) {
    prefix.push_back(branch[i]);
    ++i;
  }
  // A repeat makes the character before it optional or variable.
  if (i < branch.size() && kRepeaters.find(branch[i]) != std::string_view::npos && !prefix.empty()) {
    prefix.pop_back();
  }
  return prefix;
}

}  // namespace

std::string literalPrefix(std::string_view pattern) {
  std::optional<std::string> common;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = pattern.find('|', start);
    const std::string_view branch =
        pattern.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    const std::optional<std::string> prefix = branchPrefix(branch);
    if (!prefix) {
      return {};
    }
    if (!common) {
      common = *prefix;
    } else {
      const auto mismatch = std::mismatch(common->begin(), common->end(), prefix->begin(), prefix->end());
      common->erase(mismatch.first, common->end());
    }
    if (bar == std::string_view::npos) {
      return *common;
    }
    start = bar + 1;
  }
}

void CompiledPattern::RegexFree::operator()(regex_t* regex) const {
  regfree(regex);
  delete regex;
}

CompiledPattern::CompiledPattern(const char* pattern) : prefix_(literalPrefix(pattern)) {
  auto regex = std::make_unique<regex_t>();
  if (regcomp(regex.get(), pattern, REG_EXTENDED | REG_NOSUB) == 0) {
    regex_.reset(regex.release());
  }
}

bool CompiledPattern::matches(const std::string& text) const {
  if (!regex_ || text.compare(0, prefix_.size(), prefix_) != 0) {
    return false;
  }
  return regexec(regex_.get(), text.c_str(), 0, nullptr, 0) == 0;
}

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
