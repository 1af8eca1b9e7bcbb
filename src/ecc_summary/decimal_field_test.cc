/*
 * Runs readDecimal over a table of texts covering blanks, signs, trailing characters and both ends
 * of the 32-bit range.
 */
#include "ecc_summary/decimal_field.h"

#include <gtest/gtest.h>

#include <limits>

namespace krlog::ecc_summary {
namespace {

TEST(ReadDecimal, ReadsLikeTheCLibraryAndHoldsTheRange) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // The zeros before 42 show that the size of the number sets the limit, not its count of digits.
  // In "- 3" the blank after the sign ends the number before it has a digit.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"", 0},           {"0", 0},     {"128", 128},        {"  7", 7},       {"+5", 5},
      {"-3", -3},        {"12abc", 12}, {"abc", 0},          {"3\r", 3},       {"- 3", 0},
      {"2147483647", kMax}, {"2147483648", kMax}, {"-2147483648", kMin}, {"-99999999999", kMin},
      {"000000000000000000000000042", 42}, {"99999999999999999999999999", kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace krlog::ecc_summary
