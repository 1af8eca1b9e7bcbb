/*
 * Compares the output of the fixture builders with expectations written out byte by byte. Dumps
 * are built as blocks of registers and encoded into table and data bytes, while the card
 * information, event names and summary lines are compared as text. The cases also pin down the odd
 * inputs the builders must pass through unchanged, such as a count that disagrees with the
 * entries.
 */
#include "tests/testbench/fixtures.h"

#include <gtest/gtest.h>

namespace krlog::testbench {
namespace {

using namespace std::string_literals;

TEST(RegisterDumpFixture, EncodesBlocksLittleEndian) {
  RegisterDump dump{{{0x805080F0, {0x0102030405060708, 0}}, {0x10, {msbBit(0) | msbBit(63)}}}};

  // The s suffix makes each literal a std::string of its full length; as a plain C string it would
  // end at its first zero byte. The first block has two registers, hence the length 0x10.
  EXPECT_EQ(dump.table(),
            "\x02\0\0\0"s
            "\xF0\x80\x50\x80\x10\0\0\0"s
            "\x10\0\0\0\x08\0\0\0"s);
  EXPECT_EQ(dump.data(),
            "\x08\x07\x06\x05\x04\x03\x02\x01"s
            "\0\0\0\0\0\0\0\0"s
            // bit 63 is the low bit of the first byte, bit 0 the top bit of the last
            "\x01\0\0\0\0\0\0\x80"s);
}

TEST(RegisterDumpFixture, SetBitFindsRegisterInsideBlockOrAppendsOne) {
  RegisterDump dump{{{0x1000, {0, 0}}}};
  // Address 0x1008 is 0x1000 + 8 * 1, so it falls on values[1]; no block holds 0x2000, so a new
  // one is appended.
  dump.setBit(0x1008, 7).setBit(0x1008, 8).setBit(0x2000, 63);

  ASSERT_EQ(dump.blocks.size(), 2u);
  EXPECT_EQ(dump.blocks[0].values[1], msbBit(7) | msbBit(8));
  EXPECT_EQ(dump.blocks[0].values[1], 0x0180000000000000u);
  EXPECT_EQ(dump.blocks[1].start, 0x2000u);
  EXPECT_EQ(dump.blocks[1].values, std::vector<std::uint64_t>{1});
  // Bit 64 has no place in a register: in msbBit, 63 - 64 would wrap to a huge shift count.
  EXPECT_THROW(dump.setBit(0x1000, 64), std::invalid_argument);
}

TEST(RegisterDumpFixture, RawTableKeepsCountAndOddLengths) {
  EXPECT_EQ(encodeTable(3, {{0xFFFFFFF8, 12}}), "\x03\0\0\0\xF8\xFF\xFF\xFF\x0C\0\0\0"s);
  EXPECT_EQ(encodeTable(-1, {}), "\xFF\xFF\xFF\xFF"s);
}

TEST(CardInfoFixture, WritesKeyLinesAndLeavesOutUnsetOnes) {
  EXPECT_EQ(infoText({}),
            "KR Board Name       : BOARDA\n"
            "KR Board S/N        : 1234\n"
            "KR Chip S/N         : CHIP0001\n"
            "    Bus ID          : 0b:00.0\n");
  EXPECT_EQ(infoText({.boardName = "X/Y", .boardSerial = std::nullopt, .chipSerial = std::nullopt,
                      .busId = std::nullopt, .extraLines = "KR Board S/N:\n"}),
            "KR Board Name       : X/Y\nKR Board S/N:\n");
}

TEST(EventFixture, NamesAndMembers) {
  EventFixture event;
  event.name.card = "KR1";
  event.addInfo().addDump("EIF", RegisterDump{{{0x805080F0, {1}}}});

  EXPECT_EQ(event.name.stem(), "KR1_261216080421_00012_ERR_CORE_03");
  EXPECT_EQ(event.name.archiveFileName(".tar.gz"), "KR1_261216080421_00012_ERR_CORE_03.tar.gz");
  ASSERT_EQ(event.members.size(), 3u);
  EXPECT_EQ(event.members[0].name, "INFO.txt");
  EXPECT_EQ(event.members[1].name, "EIF.tbl");
  EXPECT_EQ(event.members[2].name, "EIF.dat");
  EXPECT_EQ(event.members[2].content, "\x01\0\0\0\0\0\0\0"s);
}

TEST(SummaryFixture, LineHasSixBlankSeparatedFields) {
  EXPECT_EQ(summaryLine({}), "261216-080421 00012 0 ERROR_CORE(03) ST=0000 /var/opt/orv/kr3/kdm/log\n");

  // The card number 7 comes from "KR7", and the stamp is split after its six date digits.
  EventName event{.card = "KR7", .stamp = "260102030405", .logNumber = "00099"};
  SummaryLine line = summaryLineFor(event, "CORRECTABLE_ERR(50)", "/var/opt/data");
  line.status = "ST=0002";
  EXPECT_EQ(summaryLine(line), "260102-030405 00099 7 CORRECTABLE_ERR(50) ST=0002 /var/opt/data\n");
}

}  // namespace
}  // namespace krlog::testbench
