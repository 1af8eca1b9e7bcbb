#include <gtest/gtest.h>

#include "ecc_record/testing/decoder_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::dumpOf;
using testing::runDecoder;

// The row's unit columns: UNIT through CNT.
std::string unitColumns(const EccRecord& record) { return formatEccRow(record).substr(4); }

struct McuCase {
  const char* name;
  std::uint32_t errorCode;
  RecorderDump dump;
  const char* row;
};

TEST(McuDecoder, Branches) {
  const McuCase cases[] = {
      {"second kind on controller 3, channel 2",
       0x53,
       dumpOf({{0x805574A0, 0x4000000000000000}, {0x805574C0, 0},
               {0x805574E8, 0xB0B1B2B3125A5B5C}, {0x805574F8, 0xE0E1E2E3E4E5E6E7},
               {0x80557520, 0x1111111111111111}, {0x80557530, 0xF0F1F2F3F4F5F6F7},
               {0x80557578, 0x9C00000000000000}}),
       "MCU3,21,0C,005A5B5C,00E1,00000000,0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n"},
      {"first kind wins over the second; overflowed counter",
       0x50,
       dumpOf({{0x805510A0, 0xC000000000000000}, {0x805510C0, 0},
               {0x805510E8, 0x85A1A2A3B4B5B6B7}, {0x805510F8, 0xE0E1E2E3E4E5E6E7},
               {0x80551120, 0x0102030405060708}, {0x80551178, 0x9C00000000000000}}),
       "MCU0,00,09,00A1A2A3,00E0,00000000,0000000000000000,0102030405060708,0000,1,128\n"},
      {"masked channel skipped",
       0x55,
       dumpOf({{0x8055B0A0, 0x8000000000000000}, {0x8055B0C0, 0x8000000000000000},
               {0x8055B2A0, 0x8000000000000000}, {0x8055B2C0, 0},
               {0x8055B2E8, 0x07A1A2A300000000}, {0x8055B2F8, 0xE000000000000000},
               {0x8055B320, 0}, {0x8055B378, 0x3000000000000000}}),
       "MCU5,10,03,00A1A2A3,00E0,00000000,0000000000000000,0000000000000000,0000,0,7\n"},
      {"no channel flags an error", 0x51,
       dumpOf({{0x805530A0, 0}, {0x805530C0, 0}, {0x805532A0, 0}, {0x805532C0, 0}, {0x805534A0, 0},
               {0x805534C0, 0}, {0x805536A0, 0}, {0x805536C0, 0}, {0x805538A0, 0}, {0x805538C0, 0},
               {0x80553AA0, 0}, {0x80553AC0, 0}, {0x80553CA0, 0}, {0x80553CC0, 0}, {0x80553EA0, 0},
               {0x80553EC0, 0}}),
       "MCU1,MCUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      // Missing registers read as all ones: a missing mask masks every flag,
      // a missing status with a clear mask selects its channel.
      {"empty dump", 0x52, dumpOf({}),
       "MCU2,MCUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"missing status, clear mask", 0x52, dumpOf({{0x805550C0, 0}}),
       "MCU2,00,0F,00FFFFFF,00FF,00000000,0000000000000000,FFFFFFFFFFFFFFFF,0000,1,128\n"},
  };
  for (const McuCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DecodeRun run = runDecoder(decodeMcu, c.errorCode, c.dump);
    ASSERT_FALSE(run.status.failed());
    EXPECT_EQ(unitColumns(run.record), c.row);
  }
}

TEST(McuDecoder, MissingRegistersAreNoted) {
  testing::DecodeRun run = runDecoder(decodeMcu, 0x52, dumpOf({{0x805550C0, 0}}));
  ASSERT_GE(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].channel, Channel::standardError);
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0x805550A0).\n");
}

TEST(McuDecoder, RefusesCodesOutsideItsRangeBeforeReading) {
  for (std::uint32_t code : {0x4Fu, 0x56u, 0x150u}) {
    testing::DecodeRun run = runDecoder(decodeMcu, code, dumpOf({}));
    ASSERT_TRUE(run.status.failed());
    EXPECT_EQ(run.status.message().channel, Channel::standardError);
    EXPECT_TRUE(run.messages.empty());
  }
  EXPECT_EQ(runDecoder(decodeMcu, 0x56, dumpOf({})).status.message().text,
            "Error: Invalid Err Code 56(0x50-55).\n");
  EXPECT_EQ(runDecoder(decodeMcu, 0x150, dumpOf({})).status.message().text,
            "Error: Invalid Err Code 150(0x50-55).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
