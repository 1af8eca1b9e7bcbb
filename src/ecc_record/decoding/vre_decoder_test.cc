/*
 * Runs decodeVre on register sets built in memory and compares the row, the messages and the
 * status. quietSlot and loggedSlot build one slot each, and slotAt shifts them to any core and
 * slot, so a test merges just the slots the decoder will reach. Registers left out matter too:
 * each read of one adds a message, which lets the tests tell which registers were read.
 */
#include <gtest/gtest.h>

#include "ecc_record/testing/datapath_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::bit;
using testing::Registers;
using testing::runRow;

// Slot registers of core 0, slot 0; a slot lies at + core × 0x8000 + slot × 0x400.
constexpr std::uint32_t kV6 = 0x80402338, kV0 = 0x80402218, kV1 = 0x80402220, kV2 = 0x80402228, kV3 = 0x80402238,
                        kV4 = 0x80402100;
// Q3 and V6 are one register: B3 is the counter, while B1, B2 and B4 to B7 are data.
constexpr std::uint32_t kQ0 = 0x80402318, kQ1 = 0x80402320, kQ2 = 0x80402328, kQ3 = kV6, kQ4 = 0x80402340;

constexpr std::uint32_t slotAt(unsigned core, unsigned slot) { return core * 0x8000 + slot * 0x400; }

// Covers the six registers read before a slot is judged; Q0 to Q2 and Q4 are read only once it
// qualifies.
Registers quietSlot(std::uint32_t c) {
  return Registers().quiet({kV6 + c, kV0 + c, kV1 + c, kV2 + c, kV3 + c, kV4 + c});
}

// A slot that qualifies: counter byte V6.B3 = 0x2A; the check words are zero
// in the eight lane bytes and full elsewhere; V4 has every bit but 57..56.
Registers loggedSlot(std::uint32_t c) {
  // V6 gets its value through kQ3 below, whose B3 is 0x2A.
  return Registers()
      .set(kV0 + c, 0x0000FFFFFFFFFFFF)
      .set(kV1 + c, 0xFFFFFF0000FFFFFF)
      .set(kV2 + c, 0xFFFFFFFFFFFF0000)
      .set(kV3 + c, 0xFF0000FFFFFFFFFF)
      .set(kV4 + c, ~(bit(57) | bit(56)))
      .set(kQ0 + c, 0xA0A1A2A3A4A5A6A7)
      .set(kQ1 + c, 0xB0B1B2B3B4B5B6B7)
      .set(kQ2 + c, 0xC0C1C2C3C4C5C6C7)
      .set(kQ3 + c, 0xD0D1D22AD4D5D6D7)
      .set(kQ4 + c, 0xE0E1E2E3E4E5E6E7);
}

TEST(VreDecoder, TakesTheFirstQualifyingSlot) {
  // Core 17 (0xB1), slot 3: V6 at 0x80402338 + 0x88000 + 0xC00.
  static_assert(kV6 + slotAt(17, 3) == 0x8048AF38);
  Registers registers = loggedSlot(slotAt(17, 3));
  // The search reads slots 0 to 2 first, so they need registers as well, or the message list would
  // not stay empty.
  for (unsigned slot = 0; slot < 3; ++slot) registers.merge(quietSlot(slotAt(17, slot)));
  const testing::RowRun run = runRow(decodeVre, 0xB1, registers);
  ASSERT_FALSE(run.status.failed());
  // Code 0xB1 - 0xA0 gives core 17. DATA0 takes two bytes each from Q0 to Q3 (A0A1, B3B4, C6C7,
  // D1D2), DATA1 joins Q3.B4..B7 and Q4.B0..B3, and 0x2A counts 42.
  EXPECT_EQ(run.row, "CORE17,V3,00,00000000,0000,00000000,A0A1B3B4C6C7D1D2,D4D5D6D7E0E1E2E3,0000,0,42\n");
  EXPECT_TRUE(run.messages.empty());
}

TEST(VreDecoder, SlotLeftOutByAnyCheck) {
  // Slot 0 fails one check; slot 1 qualifies.
  struct Spoil {
    const char* name;
    std::uint32_t address;  // of slot 0
    std::uint64_t value;
  };
  const Spoil spoils[] = {
      {"counter byte zero", kV6, 0xD0D1D200D4D5D6D7},
      {"V0.B0", kV0, 0x0100FFFFFFFFFFFF}, {"V0.B1", kV0, 0x0001FFFFFFFFFFFF},
      {"V1.B3", kV1, 0xFFFFFF0100FFFFFF}, {"V1.B4", kV1, 0xFFFFFF0001FFFFFF},
      {"V2.B6", kV2, 0xFFFFFFFFFFFF0100}, {"V2.B7", kV2, 0xFFFFFFFFFFFF0001},
      {"V3.B1", kV3, 0xFF0100FFFFFFFFFF}, {"V3.B2", kV3, 0xFF0001FFFFFFFFFF},
      {"V4 bit 57", kV4, bit(57)},       {"V4 bit 56", kV4, bit(56)},
  };
  for (const Spoil& spoil : spoils) {
    SCOPED_TRACE(spoil.name);
    Registers registers = loggedSlot(slotAt(0, 0));
    // Only the one register of slot 0 changes, so block V1 shows that this check alone was enough
    // to pass the slot over.
    registers.set(spoil.address, spoil.value).merge(loggedSlot(slotAt(0, 1)));
    const testing::RowRun run = runRow(decodeVre, 0xA0, registers);
    EXPECT_EQ(run.record.unit, "CORE00");
    EXPECT_EQ(run.record.blk, "V1");
  }
}

TEST(VreDecoder, XRows) {
  Registers quiet;
  for (unsigned slot = 0; slot < 8; ++slot) quiet.merge(quietSlot(slotAt(0, slot)));
  const testing::RowRun none = runRow(decodeVre, 0xA0, quiet);
  EXPECT_EQ(none.row, "CORE00,VRX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
  EXPECT_TRUE(none.messages.empty());

  // Missing registers read as all ones: every check fails, the row is written.
  const testing::RowRun missing = runRow(decodeVre, 0xA1, Registers());
  ASSERT_FALSE(missing.status.failed());
  EXPECT_EQ(missing.row, "CORE01,VRX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
  // Eight slots with six reads each; no slot qualifies, so the remaining data registers are not
  // read.
  ASSERT_EQ(missing.messages.size(), 8u * 6u);
  // V6 of slot 0 is read first: 0x80402338 + 0x8000 for core 1.
  EXPECT_EQ(missing.messages[0].text, "Error: get_data() Invalid address(0x8040A338).\n");
}

TEST(VreDecoder, CounterOverflow) {
  Registers registers = loggedSlot(slotAt(0, 0));
  // Counter byte B3 becomes 0x80: the overflow flag is expected, and the count still includes the
  // top bit.
  registers.set(kQ3, 0xD0D1D280D4D5D6D7);
  const testing::RowRun run = runRow(decodeVre, 0xA0, registers);
  EXPECT_EQ(run.record.ovf, 1);
  EXPECT_EQ(run.record.cnt, 128);
}

TEST(VreDecoder, RefusesCodesOutsideItsRangeBeforeReading) {
  for (std::uint32_t code : {0x9Fu, 0xB2u}) {
    const testing::RowRun run = runRow(decodeVre, code, Registers());
    ASSERT_TRUE(run.status.failed());
    // With no registers present, a single read would have left a message.
    EXPECT_TRUE(run.messages.empty());
  }
  EXPECT_EQ(runRow(decodeVre, 0xB2, Registers()).status.message().text, "Error: Invalid Err Code B2(0xA0-B1).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
