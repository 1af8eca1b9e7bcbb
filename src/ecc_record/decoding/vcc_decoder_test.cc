#include <gtest/gtest.h>

#include "ecc_record/testing/decoder_test_support.h"

namespace krlog::ecc_record {
namespace {

struct VccCase {
  const char* name;
  std::uint32_t errorCode;
  RecorderDump dump;
  const char* row;  // UNIT through CNT
};

TEST(VccDecoder, Branches) {
  const VccCase cases[] = {
      // H.B1 = 0x10: side B, counter H.B5 = 0x7F (saturated), registers at + 0x801000.
      {"VCC1 side B", 0x9B,
       testing::dumpOf({{0x805003A0, 0x02100000007F0000}, {0x88E87018, 0xFFFFFFFFFF123456},
               {0x88E87020, 0xD0D1D2D3D4D5D6D7}, {0x88E87028, 0x00000000000000C5}}),
       "VCC1,MEM-B,01,0048D158,4500,00000000,0000000000000000,D0D1D2D300000000,5700,1,63\n"},
      // H.B1 = 0x80: side A, counter H.B2 = 0xFE.
      {"VCC0 side A", 0x9A,
       testing::dumpOf({{0x805003A0, 0x0880FE0000000000}, {0x88686018, 0x0000000000000001},
               {0x88686020, 0x0102030405060708}, {0x88686028, 0x000000000000007F}}),
       "VCC0,MEM-A,00,00000004,7F00,00000000,0000000000000000,0102030400000000,0800,0,127\n"},
      // Flags set but no side bit: side X at the memory's base, no counter.
      {"VCC2 side X", 0x9C,
       testing::dumpOf({{0x805003A0, 0x0E03FFFFFFFFFFFF}, {0x89686018, 0}, {0x89686020, 0x00000000000000FF},
               {0x89686028, 0}}),
       "VCC2,MEM-X,00,00000000,0000,00000000,0000000000000000,0000000000000000,7F00,0,0\n"},
      {"no flags", 0x9C, testing::dumpOf({{0x805003A0, 0xF1FFFFFFFFFFFFFF}}),
       "VCC2,VCCX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  for (const VccCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DecodeRun run = testing::runDecoder(decodeVcc, c.errorCode, c.dump);
    ASSERT_FALSE(run.status.failed());
    EXPECT_EQ(formatEccRow(run.record).substr(4), c.row);
    EXPECT_TRUE(run.messages.empty());
  }
}

TEST(VccDecoder, RefusesCodesOutsideItsRange) {
  testing::DecodeRun run = testing::runDecoder(decodeVcc, 0x9D, testing::dumpOf({}));
  ASSERT_TRUE(run.status.failed());
  EXPECT_EQ(run.status.message().text, "Error: Invalid Err Code 9D(0x9A-9C).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
