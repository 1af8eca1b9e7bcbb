/*
 * Checks the rule table itself, then the two selections made from it. Small definition tables are
 * built in a FaultCodeScene, and the results are compared as entry positions, so the order in
 * which entries are pushed is part of each expectation. The primary tests leave the error bits
 * unset, while the fallback tests vary them to show that only listed bits count and that their
 * order carries through.
 */
#include "analysis/faultcode/bit_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "analysis/faultcode/selection_rules.h"
#include "analysis/testing/fault_code_scene.h"
#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::FaultCodeScene;

using testing::entryAt;
using Indices = std::vector<std::size_t>;

TEST(SelectionRuleTableTest, FamiliesHaveTheirRowCountsAndNoRowsOverlap) {
  std::map<int, int> rowsPerFamily;
  for (const SelectionRule& rule : SelectionRuleTable) ++rowsPerFamily[rule.family];
  // Comparing the whole map also catches a family that is not listed here, not just a wrong count.
  EXPECT_EQ(rowsPerFamily, (std::map<int, int>{{1, 18}, {2, 18}, {3, 16}, {4, 6}, {5, 3},
                                                {6, 6}, {7, 16}, {8, 18}, {9, 16}, {10, 6},
                                                {11, 2}, {12, 3}, {13, 18}, {14, 18}, {15, 2}}));
  for (std::size_t a = 0; a < SelectionRuleTable.size(); ++a) {
    for (std::size_t b = a + 1; b < SelectionRuleTable.size(); ++b) {
      const SelectionRule& x = SelectionRuleTable[a];
      const SelectionRule& y = SelectionRuleTable[b];
      // Rows may share a register as long as their bit sets are disjoint: at 0x80500318, code "48"
      // reaches up to bit 23 and code "49" takes bit 24.
      EXPECT_FALSE(x.address == y.address && (x.bitSet & y.bitSet) != 0)
          << "rows " << a << " and " << b;
    }
  }
}

struct RowCase {
  const char* code;
  std::uint32_t address;
  // Bits that the code must select at the address; those in `outside` must stay unselected at the
  // same address.
  std::vector<int> inside;
  std::vector<int> outside;
};

// The first and the last member of each family, with the bits at and just
// past the edges of its bit set.
const RowCase kRowCases[] = {
    {"00", 0x80530080, {4, 29}, {3, 30, 36, 52}},
    {"11", 0x80534480, {4, 29}, {3, 30}},
    {"18", 0x80530080, {36, 52}, {35, 53, 4, 29}},
    {"29", 0x80534480, {36, 52}, {35, 53}},
    {"30", 0x80560400, {8, 27}, {7, 28}},
    {"3f", 0x8057E400, {8, 27}, {7, 28}},
    {"40", 0x80550808, {5, 7, 14}, {4, 6, 15}},
    {"d8", 0x80550808, {5, 7, 14}, {4, 6, 15}},
    {"45", 0x8055A808, {5, 7, 14}, {4, 6, 15}},
    {"dd", 0x8055A808, {5, 7, 14}, {4, 6, 15}},
    {"48", 0x80500318, {0, 23}, {24, 25}},
    {"49", 0x80500318, {24}, {23, 25}},
    {"4c", 0x80500318, {25}, {24, 26}},
    {"50", 0x80500320, {16}, {15, 17}},
    {"55", 0x80500320, {21}, {20, 22}},
    {"58", 0x80500328, {16}, {15, 17}},
    {"67", 0x80500328, {31}, {30, 32}},
    {"68", 0x80500320, {46}, {45, 47}},
    {"79", 0x80500320, {63}, {62}},
    {"80", 0x80500330, {0}, {1}},
    {"8f", 0x80500330, {15}, {14, 16}},
    {"90", 0x80500328, {48}, {47, 49}},
    {"95", 0x80500328, {53}, {52, 54}},
    {"98", 0x80500330, {16}, {15, 17}},
    {"99", 0x80500330, {17}, {16, 18}},
    {"9a", 0x805003a0, {4}, {3, 5}},
    {"9c", 0x805003a0, {6}, {5, 7}},
    {"a0", 0x80500330, {46}, {45, 47}},
    {"b1", 0x80500330, {63}, {62}},
    {"b8", 0x80500338, {46}, {45, 47}},
    {"c9", 0x80500338, {63}, {62}},
    {"4a", 0x80500338, {24, 25}, {23, 26}},
    {"4d", 0x80500338, {24, 25}, {23, 26}},
};

// A table with one entry per probed bit, at the row's register and at the
// registers on either side.
TEST(SelectPrimaryEntriesTest, EachFamilyCoversExactlyItsBits) {
  for (const RowCase& row : kRowCases) {
    FaultCodeScene state;
    state.errorCode = row.code;
    Indices expected;
    for (int bit : row.inside) {
      // The position is taken before the push, so it names the entry at the row's own register.
      // For code "00", bits 4 and 29 add entries 0 to 2 and 3 to 5, and {0, 3} is expected.
      expected.push_back(state.definitions.size());
      state.definitions.push_back(entryAt(row.address, static_cast<std::uint8_t>(bit)));
      // The same bit 8 bytes away must not be selected. This also tells codes apart: "58" takes
      // bit 16 of 0x80500328, while bit 16 of the next register belongs to "98".
      state.definitions.push_back(entryAt(row.address + 8, static_cast<std::uint8_t>(bit)));
      state.definitions.push_back(entryAt(row.address - 8, static_cast<std::uint8_t>(bit)));
    }
    for (int bit : row.outside) {
      state.definitions.push_back(entryAt(row.address, static_cast<std::uint8_t>(bit)));
    }
    state.selectedEntries = selectPrimaryEntries(DefinitionIndex(state.definitions), state.errorCode);
    EXPECT_EQ(state.selectedEntries, expected) << "ErrorCode " << row.code;
  }
}

// The rows at both ends of the address range stay selectable, and nothing
// beyond them is selected.
TEST(SelectionFilterTest, RowsAtTheEndsOfTheRangeAndNothingBeyond) {
  const SelectionFilter filter("ff");
  // The bounds start inverted so that the first enabled row replaces both.
  std::uint32_t lowest = ~std::uint32_t{0};
  std::uint32_t highest = 0;
  for (const SelectionRule& rule : SelectionRuleTable) {
    if (!rowEnabledBy(rule, "ff")) continue;
    lowest = std::min(lowest, rule.address);
    highest = std::max(highest, rule.address);
    for (std::uint8_t bit = 0; bit < 64; ++bit) {
      if (rule.holdsBit(bit)) {
        EXPECT_TRUE(filter.selects(rule.address, bit)) << std::hex << rule.address;
      }
    }
  }
  // Fails when no row was enabled, since the bounds are then still inverted, and stops before the
  // probes below use them.
  ASSERT_LT(lowest, highest);
  for (std::uint8_t bit = 0; bit < 64; ++bit) {
    EXPECT_FALSE(filter.selects(lowest - 8, bit));
    EXPECT_FALSE(filter.selects(highest + 8, bit));
    // A code that enables no row must be refused even at an address that is in range for "ff".
    EXPECT_FALSE(SelectionFilter("zz").selects(lowest, bit));
  }
}

TEST(SelectPrimaryEntriesTest, ErrorCodeIsComparedWholeAndWithoutCase) {
  FaultCodeScene state;
  state.definitions = {entryAt(0x80533880, 4),   // core 14 ("0e")
                       entryAt(0x80500338, 25),  // family 15
                       entryAt(0x80530080, 36),  // core 0 common logic
                       entryAt(0x80530080, 68)}; // bit number beyond the register
  // Entry 3 is in no expected list, because its bit number 68 is outside the 0 to 63 that the
  // selection walks. "d1" and "ff" reach the other three, "0e" only its core's entry and "4D" only
  // the family 15 one. The short, padded and empty codes must match nothing, so a comparison by
  // prefix or by numeric value would fail here.
  const std::pair<const char*, Indices> cases[] = {
      {"0e", {0}},       {"0E", {0}},   {"d1", {0, 1, 2}}, {"D1", {0, 1, 2}},
      {"ff", {0, 1, 2}}, {"FF", {0, 1, 2}}, {"4D", {1}},   {"d2", {}},
      {"4b", {}},        {"xx", {}},    {"e", {}},         {"0e ", {}},
      {"", {}},          {"00e", {}},
  };
  for (const auto& [code, expected] : cases) {
    state.errorCode = code;
    state.selectedEntries = selectPrimaryEntries(DefinitionIndex(state.definitions), state.errorCode);
    EXPECT_EQ(state.selectedEntries, expected) << "ErrorCode '" << code << "'";
  }
}

TEST(SelectPrimaryEntriesTest, EntriesOfOneBitAreAllSelectedInTableOrder) {
  FaultCodeScene state;
  state.errorCode = "30";
  state.definitions = {entryAt(0x80560400, 9), entryAt(0x80560400, 28), entryAt(0x80560400, 8),
                       entryAt(0x80560400, 9)};
  state.selectedEntries = selectPrimaryEntries(DefinitionIndex(state.definitions), state.errorCode);
  // Bit 8 yields entry 2 and bit 9 then yields entries 0 and 3, so the expected order appears only
  // after sorting. Entry 1 is left out because bit 28 is just past the row.
  EXPECT_EQ(state.selectedEntries, (Indices{0, 2, 3}));
}

Indices fallback(FaultCodeScene& state) {
  // The index is built anew on each call, so a test may replace the definitions between calls.
  state.fallbackEntries = selectFallbackEntries(state.errorBits, state.errorCode, DefinitionIndex(state.definitions));
  return state.fallbackEntries;
}

TEST(SelectFallbackEntriesTest, TakesTheSetSummaryBitsOfTheUnit) {
  FaultCodeScene state;
  state.errorCode = "30";
  state.definitions = {entryAt(0x80560400, 8), entryAt(0x80560400, 28), entryAt(0x80560400, 9)};
  // No error bits are listed yet, so nothing is selected although entries 0 and 2 lie in the
  // enabled row.
  EXPECT_EQ(fallback(state), Indices{});

  // Only bit 8 counts: bit 28 has an entry but lies outside the row, and bit 10 lies inside it but
  // has no entry. Entry 2 stays out because its bit 9 is not listed.
  state.errorBits = {{0x80560400, 28}, {0x80560400, 8}, {0x80560400, 10}};
  EXPECT_EQ(fallback(state), Indices{0});

  state.errorCode = "40";
  // The row of code "40" has gaps: bit 6 is not in it although bits 5 and 7 are.
  state.definitions = {entryAt(0x80550808, 6), entryAt(0x80550808, 7)};
  state.errorBits = {{0x80550808, 6}};
  EXPECT_EQ(fallback(state), Indices{});
  state.errorBits = {{0x80550808, 7}};
  EXPECT_EQ(fallback(state), Indices{1});
}

TEST(SelectFallbackEntriesTest, FollowsErrorBitOrderThenTableOrder) {
  FaultCodeScene state;
  state.errorCode = "ff";
  state.definitions = {entryAt(0x80500338, 25), entryAt(0x80530080, 4), entryAt(0x80500338, 25),
                       entryAt(0x80550808, 6)};
  // The first error bit gives entry 1, the second is in no row enabled by "ff", and the third
  // gives entries 0 and 2. A sorted result would be {0, 1, 2}, so this order shows that the error
  // bits lead.
  state.errorBits = {{0x80530080, 4}, {0x80550808, 6}, {0x80500338, 25}};
  EXPECT_EQ(fallback(state), (Indices{1, 0, 2}));
}

}  // namespace
}  // namespace krlog::analysis
