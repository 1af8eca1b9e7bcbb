#include "analysis/faultcode/primary_codes.h"

#include <algorithm>

namespace krlog::analysis {

std::string_view corePart(std::string_view name, std::size_t position) {
  name = cName(name);
  return position < name.size() ? name.substr(position, 1) : std::string_view();
}

std::string_view namePart(std::string_view name, std::size_t position) {
  name = cName(name);
  return position < name.size() ? name.substr(position, kNamePartLength) : std::string_view();
}

std::string numberPart(std::uint8_t caseNumber) { return std::to_string(caseNumber); }

const PrimaryCodeRule* findPrimaryRule(std::string_view bitName) {
  return PrimaryCodeRuleIndex.find(PrimaryCodeRuleTable, cName(bitName));
}

std::optional<std::string> composePrimaryCode(const DefinitionEntry& entry) {
  const PrimaryCodeRule* rule = findPrimaryRule(entry.bitName);
  if (rule == nullptr) return std::nullopt;
  std::string code(rule->lead.view());
  if (rule->corePosition != kNoPiece) {
    code += corePart(entry.bitName, static_cast<std::size_t>(rule->corePosition));
  }
  code += rule->middle.view();
  if (rule->namePosition != kNoPiece) {
    code += namePart(entry.bitName, static_cast<std::size_t>(rule->namePosition));
  }
  code += 'Z';
  code += numberPart(entry.caseNumber);
  return code;
}

FaultCodePiece buildPrimaryCodes(const DefinitionTable& definitions, std::span<const std::size_t> rootCauses) {
  FaultCodePiece piece;
  for (std::size_t entry : rootCauses) {
    if (entry >= definitions.size()) continue;
    const auto code = composePrimaryCode(definitions[entry]);
    if (!code || code->empty() || code->size() > kCodeBytes) continue;
    appendRecord(piece, 0, 0, *code);
  }
  closeGroup(piece);
  return piece;
}

}  // namespace krlog::analysis
