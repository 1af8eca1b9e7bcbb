/*
 * Drives decodeCmn with hand-made register contents and compares the rows, records and statuses
 * that come back. The error code picks the path: 0x80 to 0x8F an LLC bank, 0x90 to 0x95 an MCU,
 * 0x98 the PEU and 0x99 the DMU. The cases set flag bits and logged entries and check which source
 * is reported when several are flagged or masked. A register that was never set reads as all ones
 * and leaves a message, so most cases start from quiet registers and add only the bits under test.
 */
#include <gtest/gtest.h>

#include "ecc_record/testing/datapath_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::bit;
using testing::fieldAt;
using testing::Registers;
using testing::RowCase;
using testing::runRow;

TEST(CmnDecoder, LlcPath) {
  // Bank 10 (0x8A): X0..X3 at + 10 × 0x2000.
  constexpr std::uint32_t kX0 = 0x80574800, kX1 = 0x80574810, kX2 = 0x80574A00, kX3 = 0x80574A10;
  const Registers quiet = Registers().quiet({kX0, kX1, kX2, kX3});
  // The count 0x13 (19) fills the top byte, POS 2 starts at bit 48, and the 9-bit syndrome 0x1A5
  // takes bits 47..39, across a byte boundary.
  const std::uint64_t dataEntry = fieldAt(56, 0x13) | fieldAt(48, 2) | fieldAt(39, 0x1A5);
  // 0x80 is the overflow bit alone, which the row shows as flag 1 and count 128. Of 0xF5 only the
  // low five bits reach POS: 0xF5 & 0x1F = 0x15.
  const std::uint64_t memoryEntry = fieldAt(56, 0x80) | fieldAt(48, 0xF5) | fieldAt(40, 0x5C);
  // The last case sets the other 63 bits of X0 and X2, so testing a wrong bit would report an
  // entry.
  const RowCase cases[] = {
      {"D: 9-bit syndrome", Registers(quiet).set(kX0, bit(55)).set(kX1, dataEntry),
       "LLC10,D,02,00000000,01A5,00000000,0000000000000000,0000000000000000,0000,0,19\n"},
      {"M, counter overflowed", Registers(quiet).set(kX2, bit(60)).set(kX3, memoryEntry),
       "LLC10,M,15,00000000,005C,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"D before M",
       Registers(quiet).set(kX0, bit(55)).set(kX1, dataEntry).set(kX2, bit(60)).set(kX3, memoryEntry),
       "LLC10,D,02,00000000,01A5,00000000,0000000000000000,0000000000000000,0000,0,19\n"},
      {"nothing logged", Registers(quiet).set(kX0, ~bit(55)).set(kX2, ~bit(60)),
       "LLC10,LLCX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, 0x8A, cases);
}

TEST(CmnDecoder, McuPath) {
  // Controller 3 (0x93): channel i at 0x80557090 + i × 0x200.
  const Registers quiet = Registers().quiet(0x80557090, 8, 0x200).quiet(0x805570B0, 8, 0x200);
  // 0x80557090 + 2 × 0x200 = 0x80557490; the mask register lies 0x20 above and uses the same bit
  // positions.
  constexpr std::uint32_t kY0 = 0x80557490, kY1 = 0x805574B0;  // channel 2
  constexpr std::uint32_t kZ0 = 0x805574E0, kZ1 = 0x805574F0, kZ2 = 0x80557568;
  // The first kind takes its count 0x22 (34) from the top byte of Z0, ADR 0x1B3 from bit 47 up,
  // the syndrome from the top byte of Z1 and POS 0xA from bits 55..52 of Z2. The 5 just below must
  // not reach the row.
  const Registers kind0 = Registers()
                              .set(kZ0, fieldAt(56, 0x22) | fieldAt(47, 0x1B3))
                              .set(kZ1, 0xE1E2E3E4E5E6E7E8)
                              .set(kZ2, fieldAt(52, 0xA) | fieldAt(48, 0x5));
  // The second kind uses other places of the same registers: 0x91 has its bit 7 set and overflows
  // to 128, 0xC3 doubled gives ADR 0x186, the syndrome is the second byte 0xE2, and POS is 0x9C.
  const Registers kind1 = Registers()
                              .set(kZ0, 0x0000000091C30000)
                              .set(kZ1, 0xE1E2E3E4E5E6E7E8)
                              .set(kZ2, 0x00009C0000000000);
  // BLK is the channel digit followed by the kind: 20 is the first kind on channel 2, 21 the
  // second.
  const RowCase cases[] = {
      {"first kind", Registers(quiet).set(kY0, bit(63)).merge(kind0),
       "MCU3,20,0A,000001B3,00E1,00000000,0000000000000000,0000000000000000,0000,0,34\n"},
      {"second kind: address doubled, counter overflowed", Registers(quiet).set(kY0, bit(62)).merge(kind1),
       "MCU3,21,9C,00000186,00E2,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"first kind before the second", Registers(quiet).set(kY0, bit(63) | bit(62)).merge(kind0),
       "MCU3,20,0A,000001B3,00E1,00000000,0000000000000000,0000000000000000,0000,0,34\n"},
      {"masked first kind gives way to the second",
       Registers(quiet).set(kY0, bit(63) | bit(62)).set(kY1, bit(63)).merge(kind1),
       "MCU3,21,9C,00000186,00E2,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"masked channel 0 skipped",
       Registers(quiet).set(0x80557090, bit(63)).set(0x805570B0, bit(63)).set(kY0, bit(63)).merge(kind0),
       "MCU3,20,0A,000001B3,00E1,00000000,0000000000000000,0000000000000000,0000,0,34\n"},
      {"nothing logged", quiet,
       "MCU3,MCUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, 0x93, cases);
}

// Bit 63 of kP0 flags transmit and bit 0 of kP2 flags completion; the case with both masked sets
// bit 0 in kP1 and kP3.
constexpr std::uint32_t kP0 = 0x80543000, kP1 = 0x80541008, kP2 = 0x80542418, kP3 = 0x80541808;
constexpr std::uint32_t kK1 = 0x80543008, kK2 = 0x80543010;

TEST(CmnDecoder, PeuTransmitLanes) {
  // The eight lane data registers 0x80543018..0x80543050 each hold their own address.
  Registers registers = Registers().quiet({kP1, kP2, kP3}).set(kP0, bit(63)).set(kK2, 0x2021222324252627);
  // With distinct contents, DATA1 tells which of the registers the decoder picked.
  for (std::uint32_t data = 0x80543018; data <= 0x80543050; data += 8) registers.set(data, data);
  struct LaneCase {
    std::uint8_t flags;  // K1.B5
    std::uint8_t pos;
    std::uint8_t syndrome;
    std::uint32_t dataRegister;
  };
  // Lane n goes with byte B(7 - n) of K2 and the data register at 0x80543050 - 8 × n: flags 0x0C
  // give lane 2, syndrome 0x25 and 0x80543040. Without a flag, POS is 15 and the syndrome 0xFF,
  // but the data register is that of lane 7.
  const LaneCase cases[] = {
      {0x0C, 2, 0x25, 0x80543040},  // lowest set bit first
      {0x01, 0, 0x27, 0x80543050},
      {0x80, 7, 0x20, 0x80543018},
      {0x00, 15, 0xFF, 0x80543018},
  };
  for (const LaneCase& c : cases) {
    SCOPED_TRACE(c.pos);
    // K1.B3 = 0xC5: a 7-bit count of 0x45, no overflow test.
    const testing::RowRun run =
        runRow(decodeCmn, 0x98, Registers(registers).set(kK1, fieldAt(32, 0xC5) | fieldAt(16, c.flags)));
    EXPECT_EQ(run.record.unit, "PEU");
    EXPECT_EQ(run.record.blk, "T");
    EXPECT_EQ(run.record.pos, c.pos);
    EXPECT_EQ(run.record.synd[1], c.syndrome);
    EXPECT_EQ(run.record.data1, RegisterValue{c.dataRegister}.bytes());
    EXPECT_EQ(run.record.ovf, 0);
    EXPECT_EQ(run.record.cnt, 0x45);
    EXPECT_TRUE(run.messages.empty());
  }
}

TEST(CmnDecoder, PeuPath) {
  const Registers quiet = Registers().quiet({kP0, kP1, kP2, kP3});
  // Completion entries M(j) at 0x80543900 + 0x10 × j, all full but for bit 56.
  Registers entries = Registers().set(0x805439F8, 0xC0C1C2C3C4C5C6C7).set(0x80543980, 0x85);
  // Bit 56 is what flags an entry; with the rest set, a field copied from an unflagged entry would
  // show up as ones in the row.
  for (std::uint32_t j = 0; j < 8; ++j) entries.set(0x80543900 + 0x10 * j, ~bit(56));
  // Entry 3 drops the upper bits of two fields: F2A3 becomes ADR 2A3 and E6A7 becomes 26A7 in
  // DATA0. The last byte of DATA1 is cleared, and the count 0x33 (51) comes from 0x80543980, which
  // is also used when no entry is flagged. DATA1 then comes from 0x805439F8, the place that the
  // 0x10 step gives for j = 15.
  const RowCase cases[] = {
      {"completion entry 3",
       Registers(quiet).set(kP2, bit(0)).merge(entries)
           .set(0x80543930, 0x01A1F2A3FFA5E6A7).set(0x80543938, 0xB0B1B2B3B4B5B6B7).set(0x80543980, 0x33),
       "PEU,C,03,000002A3,00A1,00000000,00000000000026A7,B0B1B2B3B4B5B600,00A5,0,51\n"},
      {"completion without a flagged entry", Registers(quiet).set(kP2, bit(0)).merge(entries),
       "PEU,C,0F,00000000,0000,00000000,0000000000000000,C0C1C2C3C4C5C600,0000,1,128\n"},
      {"transmit before completion",
       Registers(quiet).set(kP0, bit(63)).set(kP2, bit(0)).set(kK1, 0).set(kK2, 0).set(0x80543018, 0x18),
       "PEU,T,0F,00000000,00FF,00000000,0000000000000000,0000000000000018,0000,0,0\n"},
      {"both masked", Registers().set(kP0, bit(63)).set(kP1, bit(0)).set(kP2, bit(0)).set(kP3, bit(0)),
       "PEU,PEUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, 0x98, cases);
}

TEST(CmnDecoder, UnitByErrorCode) {
  const std::pair<std::uint32_t, const char*> units[] = {
      {0x80, "LLC00"}, {0x8F, "LLC15"}, {0x90, "MCU0"}, {0x95, "MCU5"}, {0x98, "PEU"}, {0x99, "DMU"},
  };
  // No register is supplied: the unit name follows from the code alone, whatever the reads return.
  for (const auto& [code, unit] : units) {
    const testing::RowRun run = runRow(decodeCmn, code, Registers());
    ASSERT_FALSE(run.status.failed()) << unit;
    EXPECT_EQ(run.record.unit, unit);
  }
}

TEST(CmnDecoder, MissingRegistersReadAsAllOnes) {
  const testing::RowRun run = runRow(decodeCmn, 0x80, Registers());
  ASSERT_FALSE(run.status.failed());
  // All ones also set the D flag, so D is reported with full fields: two POS bits give 3, nine
  // syndrome bits 1FF.
  EXPECT_EQ(run.row, "LLC00,D,03,00000000,01FF,00000000,0000000000000000,0000000000000000,0000,1,128\n");
  // Four messages for a D row mean that the M pair is read as well.
  ASSERT_EQ(run.messages.size(), 4u);
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0x80560800).\n");
}

TEST(CmnDecoder, RefusesCodesWithoutAPath) {
  // 0x7F and 0x9A lie just outside the accepted codes, 0x96 and 0x97 in the gap between the last
  // MCU and the PEU.
  for (std::uint32_t code : {0x7Fu, 0x96u, 0x97u, 0x9Au}) {
    const testing::RowRun run = runRow(decodeCmn, code, Registers());
    ASSERT_TRUE(run.status.failed()) << code;
    EXPECT_EQ(run.status.message().channel, Channel::standardError);
    EXPECT_TRUE(run.messages.empty());
  }
  EXPECT_EQ(runRow(decodeCmn, 0x96, Registers()).status.message().text, "Error: Invalid Err Code 96(0x80-99).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
