/*
 * Tests secondary codes in two steps: the text composed for single names and case numbers, then
 * the records packed for a list of fallback entries. The record tests read the piece back, so they
 * cover order, skipped entries and byte size together.
 */
#include "analysis/faultcode/secondary_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/testing/fault_code_scene.h"
#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::FaultCodeScene;

using testing::namedEntry;

struct CodeCase {
  const char* name;
  // Must fit std::uint8_t, to which the call narrows it; 255 is the largest case and gives three
  // digits.
  int caseNumber;
  const char* code;  // nullptr: the name meets no rule
};

// Each family's first and last rule, and names that just miss one.
const CodeCase kCodeCases[] = {
    {"EIA0", 4, "AT0EIA0Z4"},       {"EIA3", 4, "AT0EIA3Z4"},     {"EIAH", 29, "AT0EIAHZ29"},
    {"EIAI", 4, nullptr},           {"EIA3X", 4, nullptr},        {"eia3", 4, nullptr},
    {"EIC0", 36, "AT0EIC0Z36"},     {"EICH", 52, "AT0EICHZ52"},   {"EIC", 52, nullptr},
    {"EICL0", 8, "VLL0Z8"},         {"EICLA", 0, "VLLAZ0"},       {"EICLF", 27, "VLLFZ27"},
    {"EICLG", 8, nullptr},          {"EICM0", 5, "VMC0Z5"},       {"EICM5", 14, "VMC5Z14"},
    {"EICM6", 5, nullptr},          {"EIG", 4, "AT0EIGZ4"},       {"EIGX", 4, nullptr},
    {"ENVERR", 1, "VDGENVEZ1"},     {"ENVERR_ANY", 255, "VDGENVEZ255"},
    {"ENVWAN", 2, "VDGENVWZ2"},     {"ENVWANxyz", 2, "VDGENVWZ2"}, {"XENVWAN", 2, nullptr},
    {"MMSBE", 16, "AT1MMSBEZ16"},   {"LLSBE", 16, "AT1LLSBEZ16"}, {"VCSBE", 4, "AT1VCSBEZ4"},
    {"CPSBE", 46, "AT1CPSBEZ46"},   {"CMSBE", 48, "AT1CMSBEZ48"}, {"VRSBE", 46, "AT1VRSBEZ46"},
    {"LTSBE", 255, "AT1LTSBEZ255"}, {"LTSBE0", 46, nullptr},      {"", 0, nullptr},
};

TEST(ComposeSecondaryCodeTest, EachFamilyComposesItsCode) {
  for (const CodeCase& c : kCodeCases) {
    const auto code =
        composeSecondaryCode(namedEntry(c.name, static_cast<std::uint8_t>(c.caseNumber)));
    if (c.code == nullptr) {
      EXPECT_FALSE(code.has_value()) << c.name << " gave " << code.value_or("");
    } else {
      // A missing code shows up as "(none)" in the failure message, which no expected code equals.
      EXPECT_EQ(code.value_or("(none)"), c.code) << c.name;
    }
  }
}

TEST(BuildSecondaryCodesTest, OneRecordPerFallbackEntryWithARule) {
  FaultCodeScene state;
  state.definitions = {namedEntry("EIA3", 4), namedEntry("EIA3X", 4), namedEntry("EICLA", 0)};
  // Runs against the order of the definitions, so the records must follow this list. Entry 1 drops
  // out because the rule for EIA3 compares the whole name, and EIA3X is longer.
  state.fallbackEntries = {2, 1, 0};
  const FaultCodePiece piece = buildSecondaryCodes(state.definitions, state.fallbackEntries);
  state.secondaryCodeCount += piece.recordCount;
  const auto records = readFaultCodes(piece.recordCount, piece.bytes);
  // Stops the test on a wrong count, since the lines below index both records.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (FaultCodeRecord{0, 0, "VLLAZ0"}));
  EXPECT_EQ(records[1], (FaultCodeRecord{0, 0, "AT0EIA3Z4"}));
  // 4 bytes plus 20 for each of the two records.
  EXPECT_EQ(piece.bytes.size(), 44u);
  EXPECT_EQ(state.secondaryCodeCount, 2u);
}

TEST(BuildSecondaryCodesTest, NoFallbackEntriesGiveNoGroup) {
  FaultCodeScene state;
  state.definitions = {namedEntry("EIA3", 4)};
  // fallbackEntries is left empty here. The definition would meet a rule, so the empty result
  // comes from the list and not from the name.
  const FaultCodePiece piece = buildSecondaryCodes(state.definitions, state.fallbackEntries);
  state.secondaryCodeCount += piece.recordCount;
  EXPECT_EQ(piece.recordCount, 0u);
  // closeGroup must add no bytes when no record was appended.
  EXPECT_TRUE(piece.bytes.empty());
  EXPECT_EQ(state.secondaryCodeCount, 0u);
}

}  // namespace
}  // namespace krlog::analysis
