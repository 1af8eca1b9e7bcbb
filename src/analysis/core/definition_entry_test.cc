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
// copies, moves and reassignment from the table's own entries keep them.
TEST(DefinitionTableTest, TextsOutliveTheirSourceAcrossCopiesAndMoves) {
  DefinitionTable table;
  for (int i = 0; i < 5000; ++i) {  // enough texts to fill several blocks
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

  moved.push_back(moved[3]);
  EXPECT_EQ(moved[5000].bitName, "EIA3");
  moved.assign(3, moved[42]);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[2].bitName, "EIA42");
  EXPECT_EQ(moved[2].description, std::string(100, 'd') + "42\n");
  moved = copy;
  EXPECT_EQ(moved[1234].bitName, "EIA1234");
  moved.assign(0, copy[0]);
  EXPECT_TRUE(moved.empty());
}

// A reservation, made before or part-way through loading and whether it
// turns out too small or too large, keeps every text where it was.
TEST(DefinitionTableTest, ReservationKeepsTextsInPlace) {
  for (std::size_t reserved : {std::size_t{0}, std::size_t{10}, std::size_t{100000}}) {
    DefinitionTable table;
    table.push_back(entryNamed("EIAFIRST", "first", 0));
    const char* firstName = table[0].bitName.data();
    table.reserve(reserved, reserved * 20);
    for (int i = 1; i < 3000; ++i) {
      table.push_back(entryNamed("EIA" + std::to_string(i), std::string(30, 'd') + std::to_string(i), 0));
    }
    EXPECT_EQ(table[0].bitName.data(), firstName) << reserved;
    EXPECT_EQ(table[0].bitName, "EIAFIRST");
    EXPECT_EQ(table[2999].bitName, "EIA2999");
    EXPECT_EQ(table[2999].description, std::string(30, 'd') + "2999");
  }
}

}  // namespace
}  // namespace krlog::analysis
