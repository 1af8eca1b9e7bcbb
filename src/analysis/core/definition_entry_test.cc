#include "analysis/core/definition_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace krlog::analysis {
namespace {

DefinitionEntry entryNamed(std::string_view name, std::string_view description, std::uint32_t address) {
  DefinitionEntry entry;
  entry.bitName = name;
  entry.description = description;
  entry.address = address;
  entry.bit = 7;
  return entry;
}

// The table owns its texts: the lines they were parsed from may be gone, and
// copies, moves and reassignment keep them, as does adding an entry whose
// texts are the table's own while the text store grows.
TEST(DefinitionTableTest, TextsOutliveTheirSourceAcrossCopiesAndMoves) {
  DefinitionTable table;
  for (int i = 0; i < 5000; ++i) {  // enough texts for the store to grow many times
    const std::string name = "EIA" + std::to_string(i);
    const std::string description = std::string(100, 'd') + std::to_string(i) + "\n";
    table.push_back(entryNamed(name, description, static_cast<std::uint32_t>(i)));
  }
  const DefinitionTable copy = table;
  DefinitionTable moved = std::move(table);
  ASSERT_EQ(copy.size(), 5000u);
  ASSERT_EQ(moved.size(), 5000u);
  for (const DefinitionTable* each : {&copy, static_cast<const DefinitionTable*>(&moved)}) {
    EXPECT_EQ((*each)[0].bitName, "EIA0");
    EXPECT_EQ((*each)[4999].bitName, "EIA4999");
    EXPECT_EQ((*each)[4999].description, std::string(100, 'd') + "4999\n");
    EXPECT_EQ((*each)[4999].address, 4999u);
    EXPECT_EQ((*each)[4999].bit, 7);
  }

  for (int i = 0; i < 3000; ++i) moved.push_back(moved[static_cast<std::size_t>(i)]);
  EXPECT_EQ(moved[5000].bitName, "EIA0");
  EXPECT_EQ(moved[7999].bitName, "EIA2999");
  EXPECT_EQ(moved[7999].description, std::string(100, 'd') + "2999\n");
  moved.assign(3, moved[42]);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[2].bitName, "EIA42");
  EXPECT_EQ(moved[2].description, std::string(100, 'd') + "42\n");
  moved = copy;
  EXPECT_EQ(moved[1234].bitName, "EIA1234");
  moved.assign(0, copy[0]);
  EXPECT_TRUE(moved.empty());
}

// An entry keeps every number and both texts as given, empty texts included;
// a text past the longest the table keeps is cut to it.
TEST(DefinitionTableTest, EntriesReadBackAsAdded) {
  DefinitionTable table;
  table.reserve(2, 0);
  table.push_back({"EIA3", "", 0x80500000, 0x80530080, 63, 4, 255});
  table.push_back({"", std::string(DefinitionTable::kLongestText + 5, 'x'), 0, 0xFFFFFFFF, 0, 0, 0});
  const DefinitionEntry first = table[0];
  EXPECT_EQ(first.bitName, "EIA3");
  EXPECT_TRUE(first.description.empty());
  EXPECT_EQ(first.upperAddress, 0x80500000u);
  EXPECT_EQ(first.address, 0x80530080u);
  EXPECT_EQ(first.upperBit, 63);
  EXPECT_EQ(first.bit, 4);
  EXPECT_EQ(first.caseNumber, 255);
  EXPECT_TRUE(table[1].bitName.empty());
  EXPECT_EQ(table[1].description, std::string(DefinitionTable::kLongestText, 'x'));
  EXPECT_EQ(table[1].address, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace krlog::analysis
