#include "analysis/platform/huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace krlog::analysis {
namespace {

// Growing through the sizes served by operator new into mapped blocks (and
// back through a copy and a shrink) keeps every element.
TEST(LargeVectorTest, KeepsItsContentAcrossEveryBlockSize) {
  LargeVector<std::uint64_t> values;
  for (std::uint64_t i = 0; i < (std::uint64_t{5} << 20) / sizeof(std::uint64_t); ++i) values.push_back(i * 3);
  const LargeVector<std::uint64_t> copy = values;
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values.back(), 27u);
  ASSERT_EQ(copy.size(), (std::size_t{5} << 20) / sizeof(std::uint64_t));
  std::uint64_t expected = 0;
  for (std::uint64_t value : copy) {
    ASSERT_EQ(value, expected);
    expected += 3;
  }
}

}  // namespace
}  // namespace krlog::analysis
