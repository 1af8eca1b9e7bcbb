#include "common/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace krlog {
namespace {

// Every width writes and reads back its low bytes, least significant first,
// and the fixed-width readers agree with the general one.
TEST(LittleEndian, EveryWidthRoundTripsItsLowBytes) {
  const std::uint64_t values[] = {0, 1, 0x80, 0xFF, 0x0102030405060708, 0x8000000000000000, ~std::uint64_t{0}};
  for (const std::uint64_t value : values) {
    for (std::size_t width = 1; width <= 8; ++width) {
      std::array<unsigned char, 9> bytes{};
      bytes.fill(0xEE);
      writeLittleEndian(bytes.data(), value, width);
      EXPECT_EQ(bytes[width], 0xEE) << "wrote past its width " << width;
      EXPECT_EQ(bytes[0], value & 0xFF);
      const std::uint64_t low = width == 8 ? value : value & ((std::uint64_t{1} << (8 * width)) - 1);
      EXPECT_EQ(readLittleEndian(bytes.data(), width), low) << std::hex << value << " width " << width;
      std::string appended;
      appendLittleEndian(appended, value, width);
      EXPECT_EQ(appended, std::string(reinterpret_cast<const char*>(bytes.data()), width));
    }
    std::array<unsigned char, 8> bytes{};
    writeLittleEndian(bytes.data(), value, 8);
    EXPECT_EQ(littleEndian64(bytes.data()), value);
    EXPECT_EQ(littleEndian32(bytes.data()), static_cast<std::uint32_t>(value));
  }
  const unsigned char stored[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(littleEndian64(stored), 0x0102030405060708u);
}

}  // namespace
}  // namespace krlog
