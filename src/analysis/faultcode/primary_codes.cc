/*
 * Turns root causes into primary fault code records. Each index selects a definition, its bit name
 * selects a rule, and the rule's texts and name pieces are written one after another into a
 * buffer. The returned view points into that buffer, so each code is appended before the next one
 * is composed.
 */
#include "analysis/faultcode/primary_codes.h"

#include <algorithm>
#include <charconv>

namespace krlog::analysis {

std::string_view corePart(std::string_view name, std::size_t position) {
  name = cName(name);
  return position < name.size() ? name.substr(position, 1) : std::string_view();
}

std::string_view namePart(std::string_view name, std::size_t position) {
  name = cName(name);
  // substr throws when the position lies past the end, so a short name such as "EIA3" at position
  // 5 gives an empty piece instead.
  return position < name.size() ? name.substr(position, kNamePartLength) : std::string_view();
}

std::string numberPart(std::uint8_t caseNumber) { return std::to_string(caseNumber); }

const PrimaryCodeRule* findPrimaryRule(std::string_view bitName) {
  return PrimaryCodeRuleIndex.find(PrimaryCodeRuleTable, cName(bitName));
}

std::optional<std::string_view> composePrimaryCode(const DefinitionEntry& entry, PrimaryCodeBuffer& buffer) {
  const std::string_view name = cName(entry.bitName);
  const PrimaryCodeRule* rule = PrimaryCodeRuleIndex.find(PrimaryCodeRuleTable, name);
  if (rule == nullptr) return std::nullopt;
  char* end = buffer.data();
  // The copy checks no bounds and relies on the size of PrimaryCodeBuffer. EIA02AB with case 7 is
  // put together as V, 0, 2VP, AB, Z, 7.
  auto put = [&end](std::string_view piece) { end = std::copy(piece.begin(), piece.end(), end); };
  put(rule->lead.view());
  if (rule->corePosition != kNoPiece) put(corePart(name, static_cast<std::size_t>(rule->corePosition)));
  put(rule->middle.view());
  if (rule->namePosition != kNoPiece) put(namePart(name, static_cast<std::size_t>(rule->namePosition)));
  put("Z");
  end = std::to_chars(end, buffer.data() + buffer.size(), entry.caseNumber).ptr;
  return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

FaultCodePiece buildPrimaryCodes(const DefinitionTable& definitions, std::span<const std::size_t> rootCauses) {
  FaultCodePiece piece;
  PrimaryCodeBuffer buffer;
  for (std::size_t entry : rootCauses) {
    if (entry >= definitions.size()) continue;
    const auto code = composePrimaryCode(definitions[entry], buffer);
    // EIA32ABCDEFGH fits with case 99 (16 characters) but is dropped with case 100 (17).
    if (!code || code->empty() || code->size() > kCodeBytes) continue;
    appendRecord(piece, 0, 0, *code);
  }
  closeGroup(piece);
  return piece;
}

}  // namespace krlog::analysis
