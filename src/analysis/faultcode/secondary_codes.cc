/*
 * Gives each fallback entry the code of the first secondary rule, in table order, that its bit
 * name meets, and packs the codes into one piece. The prefixes already end in "Z", so just the
 * case number is added.
 */
#include "analysis/faultcode/secondary_codes.h"

#include <algorithm>

#include "analysis/faultcode/primary_codes.h"

namespace krlog::analysis {

std::optional<std::string> composeSecondaryCode(const DefinitionEntry& entry) {
  const std::string_view name = cName(entry.bitName);
  const auto rule =
      std::find_if(SecondaryCodeRuleTable.begin(), SecondaryCodeRuleTable.end(),
                   [&](const SecondaryCodeRule& r) { return r.test.meets(name); });
  if (rule == SecondaryCodeRuleTable.end()) return std::nullopt;
  return std::string(rule->prefix.view()) + numberPart(entry.caseNumber);
}

FaultCodePiece buildSecondaryCodes(const DefinitionTable& definitions, std::span<const std::size_t> fallbackEntries) {
  FaultCodePiece piece;
  for (std::size_t entry : fallbackEntries) {
    if (entry >= definitions.size()) continue;
    const auto code = composeSecondaryCode(definitions[entry]);
    if (!code) continue;
    // Needs no length check: the longest prefixes, such as AT1MMSBEZ, have 9 characters, so a code
    // has at most 12.
    appendRecord(piece, 0, 0, *code);
  }
  closeGroup(piece);
  return piece;
}

}  // namespace krlog::analysis
