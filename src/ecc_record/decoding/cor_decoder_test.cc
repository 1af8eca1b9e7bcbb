/*
 * Checks decodeCor against made-up contents of a core's twelve registers. The decoder reads all
 * twelve first and then reports a single source: the array checker, else parity, else the first
 * unmasked status bit, else COREX. Most cases therefore start from core0(), which supplies the
 * full set, and overwrite the registers that matter. Whole rows are compared for the order of the
 * checkers, single record fields for the status bits and the byte scan; the last tests cover
 * absent registers and refused codes.
 */
#include <gtest/gtest.h>

#include "ecc_record/testing/datapath_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::bit;
using testing::Registers;
using testing::RowCase;
using testing::runRow;

// Core 0's twelve registers.
constexpr std::uint32_t kR1 = 0x804000D8, kR2 = 0x80400080, kR3 = 0x80400670, kR4 = 0x80400298, kR5 = 0x804002E8,
                        kR6 = 0x80400260, kR7 = 0x80400268, kR8 = 0x804001B0, kR9 = 0x80400910, kR10 = 0x80400A10,
                        kR11 = 0x80400A18, kR12 = 0x80400A20;

// A register left out would read as all ones, and in R9 that alone would report an array error and
// hide the case under test.
Registers core0() { return Registers().quiet({kR1, kR2, kR3, kR4, kR5, kR6, kR7, kR8, kR9, kR10, kR11, kR12}); }

TEST(CorDecoder, CasesInOrder) {
  // R9 = 0x1200050000000000 has B0 = 0x12, which goes to ETC[3], and B2 = 5, the count. Parity
  // puts R10.B6, R10.B7, R11.B0 and R11.B1 into ETC, here AB 00 00 CD, and counts in R12.B0. Both
  // counters overflow at bit 7, so 0x85 gives 128, while the status count 0x90 stays 144.
  const RowCase cases[] = {
      {"array checker wins over a status bit",
       core0().set(kR9, 0x1200050000000000).set(kR1, bit(63)).set(kR10, 0xFF),
       "CORE00,A,00,00000000,0000,00000012,0000000000000000,0000000000000000,0000,0,5\n"},
      {"array counter overflowed", core0().set(kR9, 0x0100850000000000),
       "CORE00,A,00,00000000,0000,00000001,0000000000000000,0000000000000000,0000,1,128\n"},
      {"parity checker wins over a status bit",
       core0().set(kR10, 0x000000000000AB00).set(kR11, 0x00CD000000000000).set(kR12, 0x0700000000000000)
           .set(kR1, bit(63)),
       "CORE00,P,00,00000000,0000,AB0000CD,0000000000000000,0000000000000000,0000,0,7\n"},
      {"parity from its last byte alone, counter overflowed",
       core0().set(kR11, 0x0001000000000000).set(kR12, 0x8000000000000000),
       "CORE00,P,00,00000000,0000,00000001,0000000000000000,0000000000000000,0000,1,128\n"},
      {"other bytes of the checker registers count for nothing",
       core0().set(kR9, 0x00FFFFFFFFFFFFFF).set(kR10, 0xFFFFFFFFFFFF0000).set(kR11, 0x0000FFFFFFFFFFFF),
       "CORE00,COREX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"masked bit 63 gives way to bit 62",
       core0().set(kR1, bit(63) | bit(62)).set(kR2, bit(47)).set(kR3, 0x0102030400000000),
       "CORE00,S,01,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,2\n"},
      {"status count used whole, without an overflow test",
       core0().set(kR1, bit(63)).set(kR3, 0x9000000000000000),
       "CORE00,S,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,144\n"},
      {"nothing logged", core0(),
       "CORE00,COREX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCor, 0x68, cases);
}

// 0x79 - 0x68 = 17 puts a at 0x80488260, so R1 (a - 0x188) is 0x804880D8 and R5 (a + 0x88) is
// 0x804882E8. Bit 57 gives POS 6 and counts in R5.B0 = 0x21, which is 33.
TEST(CorDecoder, Core17) {
  // a = 0x80400260 + 17 × 0x8000.
  testing::expectRow(decodeCor, 0x79,
                     Registers()
                         .set(0x804880D8, bit(57))
                         .set(0x804882E8, 0x2100000000000000)
                         .quiet({0x80488080, 0x80488670, 0x80488298, 0x80488260, 0x80488268, 0x804881B0, 0x80488910,
                                 0x80488A10, 0x80488A18, 0x80488A20}),
                     "CORE17,S,06,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,33\n");
}

TEST(CorDecoder, StatusBitsInTableOrder) {
  // Each count byte distinct: R3.B0..B3, R4.B0/B1, R5.B0, R8.B0.
  const Registers counts = core0()
                               .set(kR3, 0x9192939400000000)
                               .set(kR4, 0xA4A5000000000000)
                               .set(kR5, 0xB600000000000000)
                               .set(kR8, 0xC800000000000000);
  struct StatusCase {
    unsigned statusBit;
    unsigned maskBit;
    std::uint8_t pos;
    int cnt;
  };
  // Bit 59 counts in R4.B1 and bit 58 in R4.B0, the reverse of the byte order. Bit 55 has no count
  // byte and gives 1. Bit 56 finds no non-zero byte in R6 and R7 here, hence POS 32 and count 1.
  const StatusCase cases[] = {
      {63, 47, 0, 0x91}, {62, 46, 1, 0x92}, {61, 45, 2, 0x93}, {60, 44, 3, 0x94}, {59, 43, 4, 0xA5},
      {58, 42, 5, 0xA4}, {57, 41, 6, 0xB6}, {55, 39, 7, 1},    {54, 38, 8, 0xC8}, {56, 40, 32, 1},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.statusBit);
    const testing::RowRun run = runRow(decodeCor, 0x68, Registers(counts).set(kR1, bit(c.statusBit)));
    EXPECT_EQ(run.record.blk, "S");
    EXPECT_EQ(run.record.pos, c.pos);
    EXPECT_EQ(run.record.cnt, c.cnt);
    // The count bytes have bit 7 set, so sending a status count through the overflow rule would
    // fail here.
    EXPECT_EQ(run.record.ovf, 0);

    // The mask bit lies 16 below its status bit, as 47 does for 63. With the only status bit
    // masked, the table is walked to its end and COREX is left.
    const testing::RowRun masked =
        runRow(decodeCor, 0x68, Registers(counts).set(kR1, bit(c.statusBit)).set(kR2, bit(c.maskBit)));
    EXPECT_EQ(masked.record.blk, "COREX");
  }
  // Bit 56 comes last, after bits 55 and 54.
  EXPECT_EQ(runRow(decodeCor, 0x68, Registers(counts).set(kR1, bit(56) | bit(54))).record.pos, 8);
}

TEST(CorDecoder, Bit56TakesTheFirstNonZeroEvenByte) {
  struct ScanCase {
    std::uint64_t r6;
    std::uint64_t r7;
    std::uint8_t pos;
    int cnt;
  };
  // The odd bytes B1, B3, B5, B7 are not scanned.
  const ScanCase cases[] = {
      {0xF0FF00FF00FF00FF, 0, 16, 0xF0},
      {0x00FF00FF05FF09FF, 0x0100000000000000, 18, 5},
      {0x00FF00FF00FF00FF, 0x1100000000000000, 20, 0x11},
      {0x00FF00FF00FF00FF, 0x00FF00FF00FF03FF, 23, 3},
      {0x00FF00FF00FF00FF, 0x00FF00FF00FF00FF, 32, 1},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.pos);
    const testing::RowRun run = runRow(decodeCor, 0x68, core0().set(kR1, bit(56)).set(kR6, c.r6).set(kR7, c.r7));
    EXPECT_EQ(run.record.blk, "S");
    EXPECT_EQ(run.record.pos, c.pos);
    EXPECT_EQ(run.record.cnt, c.cnt);
    EXPECT_EQ(run.record.ovf, 0);
  }
}

TEST(CorDecoder, MissingRegistersReadAsAllOnes) {
  const testing::RowRun run = runRow(decodeCor, 0x68, Registers());
  ASSERT_FALSE(run.status.failed());
  // R9.B0 = 0xFF makes the array checker win and lands in ETC[3]; R9.B2 = 0xFF overflows to 128.
  EXPECT_EQ(run.row, "CORE00,A,00,00000000,0000,000000FF,0000000000000000,0000000000000000,0000,1,128\n");
  // One message for each of the twelve registers, although R9 alone decides the row; R1 is read
  // first, at 0x80400260 - 0x188.
  ASSERT_EQ(run.messages.size(), 12u);
  EXPECT_EQ(run.messages[0].channel, Channel::standardError);
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0x804000D8).\n");
}

TEST(CorDecoder, RefusesCodesOutsideItsRangeBeforeReading) {
  // The direct neighbours of the accepted range 0x68 to 0x79.
  for (std::uint32_t code : {0x67u, 0x7Au}) {
    const testing::RowRun run = runRow(decodeCor, code, Registers());
    ASSERT_TRUE(run.status.failed());
    EXPECT_EQ(run.status.message().channel, Channel::standardError);
    // Reading from an empty set would leave messages, so none means the code was refused before
    // the first read.
    EXPECT_TRUE(run.messages.empty());
  }
  EXPECT_EQ(runRow(decodeCor, 0x7A, Registers()).status.message().text, "Error: Invalid Err Code 7A(0x68-79).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
