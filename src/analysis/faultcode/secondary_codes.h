#pragma once

// Secondary fault codes: when the descent found an active summary bit but no
// primary code, the active summary entries themselves are named. A code is the
// rule's prefix followed by the entry's case number in decimal. Most rules
// compare the whole bit name; the two environment rules test a name prefix.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <span>

#include "analysis/core/definition_entry.h"
#include "analysis/core/fault_code_list.h"
#include "analysis/faultcode/code_rule.h"

namespace krlog::analysis {

struct SecondaryCodeRule {
  std::string_view family;
  NameTest test;
  RuleText prefix;
};

namespace secondary_codes_detail {

struct Family {
  std::string_view family;
  std::string_view exactName;
  const char* pattern;  // null: the rule compares the whole name
  std::string_view prefix;
  std::string_view units;  // one rule per character, put in place of '%'
};

inline constexpr std::string_view kCoreDigits = "0123456789ABCDEFGH";

inline constexpr Family kFamilies[] = {
    {"core summaries", "EIA%", nullptr, "AT0EIA%Z", kCoreDigits},
    {"core common summaries", "EIC%", nullptr, "AT0EIC%Z", kCoreDigits},
    {"last-level-cache banks", "EICL%", nullptr, "VLL%Z", "0123456789ABCDEF"},
    {"memory controllers", "EICM%", nullptr, "VMC%Z", "012345"},
    {"chip summary", "EIG", nullptr, "AT0EIGZ", ""},
    {"environment error", "", "^ENVERR", "VDGENVEZ", ""},
    {"environment warning", "", "^ENVWAN", "VDGENVWZ", ""},
    {"correctable summaries", "MMSBE", nullptr, "AT1MMSBEZ", ""},
    {"correctable summaries", "LLSBE", nullptr, "AT1LLSBEZ", ""},
    {"correctable summaries", "VCSBE", nullptr, "AT1VCSBEZ", ""},
    {"correctable summaries", "CPSBE", nullptr, "AT1CPSBEZ", ""},
    {"correctable summaries", "CMSBE", nullptr, "AT1CMSBEZ", ""},
    {"correctable summaries", "VRSBE", nullptr, "AT1VRSBEZ", ""},
    {"correctable summaries", "LTSBE", nullptr, "AT1LTSBEZ", ""},
};

constexpr std::size_t countRules() {
  std::size_t rules = 0;
  for (const Family& family : kFamilies) rules += family.units.empty() ? 1 : family.units.size();
  return rules;
}

template <std::size_t Rules>
constexpr std::array<SecondaryCodeRule, Rules> expandRules() {
  std::array<SecondaryCodeRule, Rules> table{};
  std::size_t at = 0;
  for (const Family& family : kFamilies) {
    const std::string_view units = family.units.empty() ? std::string_view("%") : family.units;
    for (char unit : units) {
      table[at++] = {family.family, nameTestFor(family.exactName, {family.pattern}, unit),
                     RuleText(family.prefix, unit)};
    }
  }
  return table;
}

}  // namespace secondary_codes_detail

inline constexpr auto SecondaryCodeRuleTable =
    secondary_codes_detail::expandRules<secondary_codes_detail::countRules()>();
static_assert(SecondaryCodeRuleTable.size() == 68);
static_assert([] {
  for (const SecondaryCodeRule& rule : SecondaryCodeRuleTable) {
    if (!rule.test.wellFormed()) return false;
  }
  return true;
}());

// The code of the entry's rule; nothing when the name meets no rule.
std::optional<std::string> composeSecondaryCode(const DefinitionEntry& entry);

// One record per fallback entry, in order, whose name meets a rule.
FaultCodePiece buildSecondaryCodes(const DefinitionTable& definitions, std::span<const std::size_t> fallbackEntries);

}  // namespace krlog::analysis
