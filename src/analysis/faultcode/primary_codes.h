#pragma once

// Primary fault codes: one code per root cause, composed from the cause's bit
// name and case number by the first (and only) rule whose name test it meets.
//
// A code is lead + corePart + middle + namePart + "Z" + numberPart, where
//   corePart   = the name's character at corePosition (a core digit, "0" to
//                "9" for cores 0 to 9, "A" to "H" for cores 10 to 17),
//   namePart   = up to 8 characters of the name from namePosition on,
//   numberPart = the case number in decimal.
// A rule without corePosition or namePosition leaves that piece out. Codes
// longer than 16 characters do not fit a record and are dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <span>

#include "analysis/core/definition_entry.h"
#include "analysis/core/fault_code_list.h"
#include "analysis/faultcode/code_rule.h"

namespace krlog::analysis {

inline constexpr std::int8_t kNoPiece = -1;
inline constexpr std::size_t kNamePartLength = 8;

struct PrimaryCodeRule {
  std::string_view family;  // "A1" to "E2"
  NameTest test;
  RuleText lead;
  std::int8_t corePosition = kNoPiece;
  RuleText middle;
  std::int8_t namePosition = kNoPiece;
};

namespace primary_codes_detail {

// One line per rule family. A family with units makes one rule per unit
// character, with that character in place of '%'.
struct Family {
  std::string_view family;
  std::string_view exactName;
  PatternList patterns;
  std::string_view lead;
  std::int8_t corePosition;
  std::string_view middle;
  std::int8_t namePosition;
  std::string_view units;
};


// clang-format off
inline constexpr Family kFamilies[] = {
    // Core blocks: name EIA, core digit, block.
    {"A1", "", {"^EIA[0-9A-F]0", "^EIAG0", "^EIAH0"}, "V", 3, "SP", 5, ""},
    {"A2", "", {"^EIA[0-9A-F]1", "^EIAG1", "^EIAH1"}, "V", 3, "AV", 5, ""},
    {"A3", "", {"^EIA[0-9A-F]%", "^EIAG%", "^EIAH%"}, "V", 3, "%VP", 5, "23456789"},
    {"A4", "", {"^EIA[0-9A-F]%", "^EIAG%", "^EIAH%"}, "V", 3, "%LT", 5, "ABCDEFGHJKLMNPQR"},
    // Core common logic: name EIC, core digit, block.
    {"B1", "", {"^EIC[0-9A-F]%", "^EICG%", "^EICH%"}, "VNRT", 3, "%", kNoPiece, "0123456789ABCDEF"},
    {"B2", "", {"^EIC[0-9A-F]G", "^EICGG", "^EICHG"}, "VNS", 3, "", 5, ""},
    // Cache banks, memory controllers and chip controllers.
    {"C1", "", {"^EICL"}, "VLL", kNoPiece, "", 4, ""},
    {"C2", "", {"^EICM"}, "VMC", kNoPiece, "", 4, ""},
    {"C3", "", {"^EIG0"}, "VPEU", kNoPiece, "", 4, ""},
    {"C4", "", {"^EIG1"}, "VDMU", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG2"}, "VDGU", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG3"}, "VDGCP0", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG4"}, "VDGCP1", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG5"}, "VDGCP2", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG6"}, "VDGLC0", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG7"}, "VDGLC1", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG8"}, "VDGMC0", kNoPiece, "", 4, ""},
    {"C5", "", {"^EIG9"}, "VDGMC1", kNoPiece, "", 4, ""},
    {"C6", "EIG", {}, "AT0EIG", kNoPiece, "", kNoPiece, ""},
    // Correctable errors.
    {"D1", "", {"^CPSBE"}, "VAVCPS", kNoPiece, "", 5, ""},
    {"D2", "", {"^VRSBE[0-9A-F]", "^VRSBEG", "^VRSBEH"}, "VVRCPS", 5, "", 6, ""},
    {"D3", "", {"^LTSBE"}, "VLTCPS", kNoPiece, "", 5, ""},
    {"D4", "", {"^LLSBE"}, "VLLLLS", kNoPiece, "", 5, ""},
    {"D5", "", {"^MMSBE"}, "VMMMMS", kNoPiece, "", 5, ""},
    {"D6", "", {"^CMSBE[0-9A-F]"}, "VLLCMS", 5, "", 6, ""},
    {"D7", "", {"^CMSBEG", "^CMSBEH", "^CMSBEJ", "^CMSBEK", "^CMSBEL", "^CMSBEM"}, "VMMCMS", 5, "", 6, ""},
    {"D8", "", {"^CMSBEP"}, "VPECMSD", kNoPiece, "", 6, ""},
    {"D9", "", {"^CMSBEN"}, "VDMCMSD", kNoPiece, "", 6, ""},
    {"D10", "", {"^VCSBE"}, "VVC", kNoPiece, "", 5, ""},
    // Environment.
    {"E1", "", {"^ENVERR"}, "VDGENVE", kNoPiece, "", kNoPiece, ""},
    {"E2", "", {"^ENVWAN"}, "VDGENVW", kNoPiece, "", kNoPiece, ""},
};
// clang-format on

constexpr std::size_t countRules() {
  std::size_t rules = 0;
  for (const Family& family : kFamilies) rules += family.units.empty() ? 1 : family.units.size();
  return rules;
}

template <std::size_t Rules>
constexpr std::array<PrimaryCodeRule, Rules> expandRules() {
  std::array<PrimaryCodeRule, Rules> table{};
  std::size_t at = 0;
  for (const Family& family : kFamilies) {
    const std::string_view units = family.units.empty() ? std::string_view("%") : family.units;
    for (char unit : units) {
      table[at++] = {family.family, nameTestFor(family.exactName, family.patterns, unit),
                     RuleText(family.lead, unit), family.corePosition,
                     RuleText(family.middle, unit), family.namePosition};
    }
  }
  return table;
}

}  // namespace primary_codes_detail

inline constexpr auto PrimaryCodeRuleTable =
    primary_codes_detail::expandRules<primary_codes_detail::countRules()>();
static_assert(PrimaryCodeRuleTable.size() == 68);
static_assert([] {
  for (const PrimaryCodeRule& rule : PrimaryCodeRuleTable) {
    if (!rule.test.wellFormed()) return false;
  }
  return true;
}());

inline constexpr auto PrimaryCodeRuleIndex =
    LeadingCharacterIndex<PrimaryCodeRuleTable.size()>::of(PrimaryCodeRuleTable);

// The pieces of a code, cut from the bit name (which ends at its first NUL).
std::string_view corePart(std::string_view name, std::size_t position);
std::string_view namePart(std::string_view name, std::size_t position);
std::string numberPart(std::uint8_t caseNumber);

// The rule whose name test the bit name meets, if any.
const PrimaryCodeRule* findPrimaryRule(std::string_view bitName);

// Room for the longest code a rule composes: lead, core digit, middle, name
// part, "Z" and three digits.
using PrimaryCodeBuffer = std::array<char, 2 * RuleText::kMaxLength + 1 + kNamePartLength + 1 + 3>;

// The code the entry's rule composes, whatever its length, written into
// `buffer`; nothing when the name meets no rule.
std::optional<std::string_view> composePrimaryCode(const DefinitionEntry& entry, PrimaryCodeBuffer& buffer);

// One record per root cause, in order, whose code fits 16 characters.
FaultCodePiece buildPrimaryCodes(const DefinitionTable& definitions, std::span<const std::size_t> rootCauses);

}  // namespace krlog::analysis
