#include "analysis/faultcode/definition_index.h"

#include <gtest/gtest.h>

#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::entryAt;

// Pairs are found at both ends of the entries' address range, whatever the
// table order, and nothing is found beyond them or between them.
TEST(DefinitionIndexTest, PairsAtTheEndsOfTheAddressRange) {
  const DefinitionTable table = {entryAt(0x2000, 5, 0, 0), entryAt(0x1000, 63, 0, 0), entryAt(0x3000, 0, 0, 0),
                                 entryAt(0x1000, 63, 0x2000, 5)};
  const DefinitionIndex index(table);
  EXPECT_EQ(index.pairAt(0x1000, 63), index.ownPair(1));
  EXPECT_EQ(index.pairAt(0x3000, 0), index.ownPair(2));
  EXPECT_EQ(index.pairAt(0x2000, 5), index.ownPair(0));
  EXPECT_EQ(index.ownPair(3), index.ownPair(1));
  for (std::uint32_t address : {0x0FF8u, 0x1008u, 0x2008u, 0x3008u, 0u, 0xFFFFFFF8u}) {
    EXPECT_EQ(index.pairAt(address, 0), DefinitionIndex::kNoPair) << std::hex << address;
  }
  EXPECT_EQ(DefinitionIndex(DefinitionTable{}).pairAt(0, 0), DefinitionIndex::kNoPair);
}

}  // namespace
}  // namespace krlog::analysis
