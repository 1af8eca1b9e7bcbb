#include "analysis/platform/first_seen_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace krlog::analysis {
namespace {

struct Bit {
  std::uint32_t address;
  std::uint8_t bit;
  friend bool operator==(const Bit&, const Bit&) = default;
};

std::uint64_t keyOf(const Bit& bit) { return pairKey(bit.address, bit.bit); }

// Repeats are found in the sorted run and among the items after it, and an
// item that rises again after the first one out of order is still checked.
TEST(FirstSeenListTest, KeepsEachKeyOnceInTheOrderFirstSeen) {
  const std::vector<Bit> sequence = {
      {0x10, 1}, {0x10, 2}, {0x18, 0}, {0x10, 2},  // rising, with a repeat of the run
      {0x08, 5},                                    // the first one out of order
      {0x10, 1}, {0x08, 5}, {0x20, 0}, {0x20, 0},  // repeats of both parts, a new rising one
      {0x18, 0}, {0x30, 63},
  };
  FirstSeenList<Bit, keyOf> list;
  for (const Bit& bit : sequence) {
    if (list.isNew(bit)) list.append(bit);
  }
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list.take(), (std::vector<Bit>{{0x10, 1}, {0x10, 2}, {0x18, 0}, {0x08, 5}, {0x20, 0}, {0x30, 63}}));
}

}  // namespace
}  // namespace krlog::analysis
