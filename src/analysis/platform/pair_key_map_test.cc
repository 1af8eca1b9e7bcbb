#include "analysis/platform/pair_key_map.h"

#include <gtest/gtest.h>

#include <new>

namespace krlog::analysis {
namespace {

TEST(PairKeyMapTest, KeepsTheFirstValueOfEachKeyAndGrowsPastItsEstimate) {
  PairKeyMap map(1);
  for (std::uint32_t i = 0; i < 5000; ++i) {
    EXPECT_EQ(map.insert(pairKey(0x80000000 + i / 64 * 8, static_cast<std::uint8_t>(i % 64)),
                         static_cast<std::int32_t>(i)),
              static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(map.size(), 5000u);
  EXPECT_EQ(map.insert(pairKey(0x80000000, 1), 77), 1);
  EXPECT_EQ(map.find(pairKey(0x80000000 + 4999 / 64 * 8, 4999 % 64)), 4999);
  EXPECT_EQ(map.find(pairKey(0x80000000, 64)), PairKeyMap::kAbsent);
  EXPECT_EQ(map.find(pairKey(0x7FFFFFF8, 63)), PairKeyMap::kAbsent);
  EXPECT_EQ(PairKeyMap(0).find(0), PairKeyMap::kAbsent);
}

// The highest key and the highest value share a slot without being taken for
// an empty one; a value beyond the limit is refused as memory would be.
TEST(PairKeyMapTest, HoldsTheWidestKeyAndValueAndRefusesLargerValues) {
  PairKeyMap map(4);
  const std::uint64_t widest = pairKey(0xFFFFFFFF, 0xFF);
  EXPECT_EQ(map.find(widest), PairKeyMap::kAbsent);
  EXPECT_EQ(map.insert(widest, PairKeyMap::kValueLimit - 1), PairKeyMap::kValueLimit - 1);
  EXPECT_EQ(map.find(widest), PairKeyMap::kValueLimit - 1);
  EXPECT_EQ(map.find(pairKey(0xFFFFFFFF, 0xFE)), PairKeyMap::kAbsent);
  EXPECT_THROW(map.insert(pairKey(1, 1), PairKeyMap::kValueLimit), std::bad_alloc);
  EXPECT_THROW(map.insert(pairKey(1, 1), -1), std::bad_alloc);
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
}  // namespace krlog::analysis
