#include "sealreader/identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::sealreader {
namespace {

TEST(ParseIdentifier, ReadsBase16AndKeepsTheLow32Bits) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"0x4B523301", 0x4B523301},
      {"0X4b523301", 0x4B523301},
      {"4B523301", 0x4B523301},
      {"0x4B523301zz", 0x4B523301},     // stops at the first non-digit
      {"0x4B52-3301", 0x4B52},
      {"0x14B523301", 0x4B523301},      // nine digits
      {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFF},
      {"0x123456789ABCDEF4B523301", 0x4B523301},  // beyond 64 bits: cut, not saturated
      {"0x0000000000000000004B523301", 0x4B523301},
      {"", 0},
      {"0x", 0},
      {"0xg1", 0},                      // "0" is the number, "x" ends it
      {"x1", 0},
      {"BID_FILE", 0xB},
      {"  \t0x10", 0x10},               // leading white space is skipped
      {"+0x10", 0x10},
      {"-1", 0xFFFFFFFF},               // a minus sign negates modulo 2^32
      {"-0x4B523301", 0xB4ADCCFF},
      {" 0x 10", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseIdentifier(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace krlog::sealreader
