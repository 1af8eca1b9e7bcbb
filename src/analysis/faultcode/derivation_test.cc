/*
 * Checks the whole derivation on small hand-made tables: which codes come out, in what order, and
 * how their records are grouped in the byte list. Each test sets up a scene, and the local derive
 * runs the stage on it, copies the result back into the scene and decodes the list, so a test can
 * compare both the readable codes and the raw result fields.
 */
#include "analysis/faultcode/derivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/core/fault_code_list.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/testing/fault_code_scene.h"
#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::FaultCodeScene;

using testing::entryAt;

constexpr std::uint32_t kCore3 = 0x80530C80;  // summary register of core 3
constexpr std::uint32_t kBlock = 0x90000000;

struct Derived {
  std::vector<std::string> codes;
  std::vector<std::size_t> groupSizes;
};

// Changes `state`: its result fields are overwritten, which is what lets a test read
// state.causeFound or state.rootCauses afterwards. A percentage is added to the code text only
// when it is not zero, hence "fruKR@100" beside a plain "V3SPALUZ7".
Derived derive(FaultCodeScene& state) {
  StageResult<FaultCodeResult> result = deriveFaultCodes(state.inputs(), DefinitionIndex(state.definitions));
  EXPECT_TRUE(result.ok());
  if (result.ok()) static_cast<FaultCodeResult&>(state) = std::move(result.value());
  Derived derived;
  for (const FaultCodeRecord& r : readFaultCodes(state.faultCodeCount, state.faultCodes)) {
    derived.codes.push_back(r.code + (r.percent ? "@" + std::to_string(r.percent) : ""));
  }
  // Walks the groups by hand: a 4-byte header whose last two bytes hold the record count, high
  // byte first, then 20 bytes per record. Two records followed by a group of one take 44 + 24 = 68
  // bytes.
  for (std::size_t at = 0; at < state.faultCodes.size();) {
    const std::size_t records = state.faultCodes[at + 2] << 8 | state.faultCodes[at + 3];
    derived.groupSizes.push_back(records);
    at += 4 + 20 * records;
  }
  EXPECT_EQ(state.faultCodes.size(), listByteLength(state.faultCodeCount, state.faultCodes));
  return derived;
}

// Core 3's scalar processor summary (case 4) with two blocks below it; the
// first block is named `firstBlockName`.
FaultCodeScene core3Event(std::string_view firstBlockName = "EIA30ALU") {
  FaultCodeScene state;
  state.errorCode = "03";
  // Entry 0 is the summary and entries 1 and 2 report into it. Entry 3 shares its register but not
  // its bit, so it has no children and must stay unselected for error code "03". The last argument
  // returns as the number after 'Z' in the codes.
  state.definitions = {entryAt(kCore3, 4, 0x80500318, 3, "EIA3", 4),
                       entryAt(kBlock, 0, kCore3, 4, firstBlockName, 7),
                       entryAt(kBlock, 1, kCore3, 4, "EIA30REGFILE", 8),
                       entryAt(kCore3, 30, 0x80500318, 3, "EIA3", 31)};
  return state;
}

TEST(DeriveFaultCodesTest, WithoutErrorBitsOnlyTheCardCodeIsListed) {
  FaultCodeScene state = core3Event();
  const Derived derived = derive(state);
  EXPECT_EQ(derived.codes, std::vector<std::string>{"fruKR@100"});
  // One group with one record: 4 + 20 * 1 bytes.
  EXPECT_EQ(state.faultCodes.size(), 24u);
  EXPECT_EQ(state.faultCodeCount, 1u);
  EXPECT_FALSE(state.causeFound);
  EXPECT_EQ(state.selectedEntries, (std::vector<std::size_t>{0}));
}

TEST(DeriveFaultCodesTest, RootCausesGivePrimaryCodesBeforeTheCardCode) {
  FaultCodeScene state = core3Event();
  // The bits are deliberately out of table order; the codes must still come in table order, 7
  // before 8.
  state.errorBits = {{kBlock, 1}, {kCore3, 4}, {kBlock, 0}};
  const Derived derived = derive(state);
  EXPECT_EQ(derived.codes, (std::vector<std::string>{"V3SPALUZ7", "V3SPREGFILEZ8", "fruKR@100"}));
  EXPECT_EQ(derived.groupSizes, (std::vector<std::size_t>{2, 1}));
  EXPECT_TRUE(state.causeFound);
  EXPECT_EQ(state.primaryCodeCount, 2u);
  EXPECT_EQ(state.secondaryCodeCount, 0u);
}

// Covers both ways to have a cause but no primary code: the summary itself is where the descent
// ends, or a block is reached whose name gives no code.
TEST(DeriveFaultCodesTest, ActiveSummaryWithoutPrimaryCodeGivesSecondaryCodes) {
  // The blocks below the summary are not set: the descent ends there.
  FaultCodeScene state = core3Event();
  state.errorBits = {{kCore3, 4}};
  EXPECT_EQ(derive(state).codes, (std::vector<std::string>{"AT0EIA3Z4", "fruKR@100"}));
  EXPECT_EQ(state.fallbackEntries, (std::vector<std::size_t>{0}));

  // A root cause whose name meets no rule builds no primary code either.
  state = core3Event("UNKNOWN");
  state.errorBits = {{kCore3, 4}, {kBlock, 0}};
  EXPECT_EQ(derive(state).codes, (std::vector<std::string>{"AT0EIA3Z4", "fruKR@100"}));
  EXPECT_EQ(state.rootCauses, (std::vector<std::size_t>{1}));
  EXPECT_EQ(state.primaryCodeCount, 0u);
  EXPECT_EQ(state.secondaryCodeCount, 1u);
}

TEST(DeriveFaultCodesTest, SetBitsOutsideTheUnitsSummaryFindNoCause) {
  FaultCodeScene state = core3Event();
  // The set bits belong to core 3 while the error code names another unit, so nothing selected is
  // active. Without a cause even the secondary codes are left out.
  state.errorCode = "04";
  state.errorBits = {{kCore3, 4}, {kBlock, 0}};
  EXPECT_EQ(derive(state).codes, std::vector<std::string>{"fruKR@100"});
  EXPECT_FALSE(state.causeFound);
  EXPECT_TRUE(state.fallbackEntries.empty());
}

TEST(DeriveFaultCodesTest, MoreThan65535RootCausesReachTheListInFullGroups) {
  FaultCodeScene state;
  state.errorCode = "ff";
  // All 70000 entries sit at one pair, so a single set bit makes each of them a root cause.
  state.definitions.assign(70000, entryAt(kCore3, 4, 0, 0, "EIA30X", 1));
  state.errorBits = {{kCore3, 4}};
  const Derived derived = derive(state);
  // A group's count has 16 bits, so 65535 records fill the first group and 70000 - 65535 = 4465 go
  // into the second. The card code is appended separately and opens its own group.
  EXPECT_EQ(derived.groupSizes, (std::vector<std::size_t>{65535, 4465, 1}));
  ASSERT_EQ(derived.codes.size(), 70001u);
  EXPECT_EQ(derived.codes[69999], "V3SPXZ1");
  EXPECT_EQ(derived.codes.back(), "fruKR@100");
  EXPECT_EQ(state.primaryCodeCount, 70000u);
}

}  // namespace
}  // namespace krlog::analysis
