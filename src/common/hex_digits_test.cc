#include "common/hex_digits.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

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

}  // namespace
}  // namespace krlog
