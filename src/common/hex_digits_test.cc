#include "common/hex_digits.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace krlog {
namespace {

TEST(HexDigits, AreTheDigitsOfIsxdigitValuedAsStrtoulValuesThem) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool digit = std::isxdigit(byte) != 0;
    const char text[] = {c, '\0'};
    const int expected = digit ? static_cast<int>(std::strtoul(text, nullptr, 16)) : -1;
    EXPECT_EQ(hexDigitValue(c), expected) << "byte " << byte;
    EXPECT_EQ(upperHexDigitValue(c), std::islower(byte) != 0 ? -1 : expected) << "byte " << byte;
  }
}

// Every byte written in either case reads back as itself, as the C library
// prints it.
TEST(HexDigits, EveryByteWrittenReadsBack) {
  for (int byte = 0; byte < 256; ++byte) {
    for (const HexCase digitCase : {HexCase::lower, HexCase::upper}) {
      std::string text = "x";
      appendHexByte(text, static_cast<std::uint8_t>(byte), digitCase);
      char printed[3];
      std::snprintf(printed, sizeof printed, digitCase == HexCase::upper ? "%02X" : "%02x", byte);
      EXPECT_EQ(text, std::string("x") + printed);
      EXPECT_EQ(hexDigitValue(text[1]) * 16 + hexDigitValue(text[2]), byte);
    }
  }
}

}  // namespace
}  // namespace krlog
