/*
 * Checks the DMU branch of decodeCmn by feeding it simulated register contents and comparing the
 * decoded record, usually as one formatted text row. Tests start from quietDmu, which holds the
 * DMU registers at zero, then override the few that matter: the summary kH to choose a sub-block,
 * a status register to choose an entry, and that entry's data registers. Later set and merge calls
 * win over earlier ones, so the quiet base must come first. Row columns run unit, block, POS in
 * hex, address, syndrome, a 32-bit word, DATA0, DATA1, ECC, overflow flag and decimal count.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ecc_record/testing/datapath_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::bit;
using testing::fieldAt;
using testing::Registers;
using testing::RowCase;
using testing::runRow;

// Passed to decodeCmn to reach the DMU decoding. The POS value 99 in the expected rows is a
// separate thing: there it reports that no unmasked status bit matched an entry.
constexpr std::uint32_t kDmuCode = 0x99;
constexpr std::uint32_t kH = 0x80544400;

// DMU summary with the logged bit 56 and H.B4 (bits 31..24).
constexpr std::uint64_t summary(std::uint8_t b4) { return bit(56) | fieldAt(24, b4); }

// Addresses belonging to one link. x is the base to which the kBlock offsets are added, l and h
// are its two status registers, and i and j are their masks: a bit set in i cancels the same bit
// of l, and a bit set in j the same bit of h.
struct LinkMap {
  std::uint32_t x, l, h, i, j;
};
constexpr LinkMap kL0{0x8E690000, 0x805444A0, 0x805444B0, 0x80545400, 0x80545408};
constexpr LinkMap kL1{0x8E6B0000, 0x805444E0, 0x805444F0, 0x80545C00, 0x80545C08};
constexpr LinkMap kR0{0x8E680000, 0x80544480, 0x80544490, 0x80545000, 0x80545008};
constexpr LinkMap kR1{0x8E6A0000, 0x805444C0, 0x805444D0, 0x80545800, 0x80545808};

// The registers of a link's block X that the decoder reads.
constexpr std::array<std::uint32_t, 27> kBlock{
    0x000, 0x008, 0x080, 0x088, 0x090, 0x098, 0x0A0, 0x0A8, 0x0B0, 0x0B8, 0x200, 0x208, 0x210, 0x218,
    0x220, 0x228, 0x230, 0x238, 0x240, 0x248, 0x250, 0x258, 0x260, 0x268, 0x270, 0x278, 0x280,
};

// P sub-block registers. kS20 bits 51 to 48 choose a group, whose entries are then flagged in
// kS448, kS450, kS460 or kS470. Mask bits do not sit at the same position as what they cancel:
// kS848 bit 63 cancels kS448 bit 40, kS990 bit 55 cancels kS470 bit 45, and kS918 serves both kS20
// (bit 47 for bit 51) and kS460 (bits 63 to 61 for bits 31 to 29).
constexpr std::uint32_t kS20 = 0x80544420, kS918 = 0x80544918, kS448 = 0x80544448, kS848 = 0x80544848,
                        kS450 = 0x80544450, kS460 = 0x80544460, kS470 = 0x80544470, kS990 = 0x80544990;
// The G sub-block logs its single entry only with kG0 bit 51 and kG2 bit 31 set and with bit 63
// clear in both kG1 and kG3. kG4 supplies DATA1; kG5 supplies ECC, syndrome, overflow and count.
constexpr std::uint32_t kG0 = 0x805445A0, kG1 = 0x80546A10, kG2 = 0x805445A8, kG3 = 0x80546910, kG4 = 0x80546920,
                        kG5 = 0x80546928;
// Data registers of the A sub-block, which has no status or mask register among these constants.
constexpr std::uint32_t kA0 = 0x80546D00, kA1 = 0x80546D08, kA2 = 0x80546D10;
// kD0 bits 31 to 28 enable DP groups 0 to 3 and bit 27 enables DD, with kD6 masking at the same
// bit positions. kD1 to kD4 flag the entries of groups 0 to 3 and kD5 those of DD. kM1 masks kD1
// and kM5 masks kD5, again bit for bit.
constexpr std::uint32_t kD0 = 0x80544580, kD6 = 0x80546400, kD1 = 0x80544518, kD2 = 0x80544538, kD3 = 0x80544558,
                        kD4 = 0x80544578, kD5 = 0x80544590, kM1 = 0x80546188, kM2 = 0x80546288, kM4 = 0x80546388,
                        kM5 = 0x80546410;

// Every status, mask and link block register of the DMU, zero.
Registers quietDmu() {
  // Zeros have to be stored explicitly, because a register that was never set reads as all ones
  // and adds an error message. Without this base the tests that expect no messages would fail.
  Registers registers;
  registers.quiet({kH, kS20, kS918, kS448, kS848, kS450, kS460, kS470, kS990, kG0, kG1, kG2, kG3, kG4, kG5, kA0, kA1,
                   kA2, kD0, kD6, kD1, kD2, kD3, kD4, kD5, kM1, kM2, kM4, kM5});
  for (const LinkMap& link : {kL0, kL1, kR0, kR1}) {
    registers.quiet({link.l, link.h, link.i, link.j});
    for (std::uint32_t offset : kBlock) registers.quiet({link.x + offset});
  }
  return registers;
}

// Register r of kBlock holds the bytes 8r, 8r + 1, ..., 8r + 7 (B0 first):
// X000 = 00..07, X008 = 08..0F, X080 = 10..17, ... X200 = 50..57, ... X280 = D0..D7.
// None of the entries' overflow bits is set.
Registers patternBlock(std::uint32_t x) {
  // Since each byte value is unique within the block, an expected row shows exactly which byte a
  // field was taken from. Overflow bits are the low bit of an even-numbered byte, whose value here
  // is even, which keeps them clear.
  Registers registers;
  for (std::uint64_t r = 0; r < kBlock.size(); ++r) {
    std::uint64_t value = 0;
    // Shifts in the highest byte first. The largest value is 8 * 26 + 7 = 0xD7; beyond 32
    // registers the numbers would no longer fit in a byte and would spill into their neighbours.
    for (std::uint64_t k = 0; k < 8; ++k) value = value << 8 | (8 * r + k);
    registers.set(x + kBlock[r], value);
  }
  return registers;
}

// The values carry several bits at once to pin down priority, which is not plain bit order: B4
// bits are tried as 6, 4, 7, 5, 3, 2, 1, 0. So 0xB0 (bits 7, 5 and 4) gives L1 rather than R0, and
// 0xA0 (bits 7 and 5) gives R0 rather than R1.
TEST(DmuDecoder, SubBlockByFirstSummaryBit) {
  struct SelectCase {
    std::uint64_t h;
    const char* blk;
  };
  const SelectCase cases[] = {
      {summary(0x50), "L0"},  {summary(0xFF), "L0"}, {summary(0xB0), "L1"}, {summary(0xA0), "R0"},
      {summary(0x2F), "R1"},  {summary(0x0F), "P"},  {summary(0x07), "G"},  {summary(0x03), "D"},
      {summary(0x01), "A"},   {summary(0x00), "DMUX"},
      {fieldAt(24, 0xFF), "DMUX"},  // bit 56 clear
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.blk);
    const testing::RowRun run = runRow(decodeCmn, kDmuCode, quietDmu().set(kH, c.h));
    EXPECT_EQ(run.record.unit, "DMU");
    EXPECT_EQ(run.record.blk, c.blk);
    // An empty message list shows that each register read on this path is present in the quiet
    // base, so a newly read register has to be added there.
    EXPECT_TRUE(run.messages.empty());
  }
  // With bit 56 clear, all the other summary bits together still select nothing, and the remaining
  // fields stay zero.
  EXPECT_EQ(runRow(decodeCmn, kDmuCode, quietDmu().set(kH, ~bit(56))).row,
            "DMU,DMUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
}

// Link L0 with the pattern block and one status bit set.
Registers l0With(std::uint32_t status, std::uint64_t value) {
  // Summary bit 6 selects L0. The status is set last, so it replaces the quiet zero while the
  // masks and the other status register remain zero.
  return quietDmu().set(kH, summary(0x40)).merge(patternBlock(kL0.x)).set(status, value);
}

// Follows the numbered link entries through the pattern. For H bit 7, X080 and X088 hold 10..1F:
// the count is byte 11 (17 decimal), DATA1 is 12..19, ECC 1A and syndrome 1B. Entries 1 and 3
// instead split their check fields at bit positions that cross byte borders.
TEST(DmuDecoder, LinkEntries) {
  // From L bit 15 down to bit 8 each entry starts 12 bytes after the last, so even ones begin at
  // B0 of a register and odd ones at B4, and the counts climb 81, 93, 105 up to 165. L bit 6 then
  // lands on 189 with POS 29, two steps on, as POS 28 is not used.
  const RowCase cases[] = {
      {"1: L bit 7", l0With(kL0.l, bit(7)),
       "DMU,L0,00,000000C2,0001,00000000,0000000000000000,0000000002030405,0003,0,1\n"},
      {"2: H bit 7, even X080/X088", l0With(kL0.h, bit(7)),
       "DMU,L0,10,00000000,001B,00000000,0000000000000000,1213141516171819,001A,0,17\n"},
      {"3: H bit 6", l0With(kL0.h, bit(6)),
       "DMU,L0,11,00000000,00BC,00000000,1E1F202122232425,262728292A2B2C2D,005C,0,29\n"},
      {"4: H bit 5", l0With(kL0.h, bit(5)),
       "DMU,L0,12,00000000,003D,00000000,0000000000000000,3435363738393A3B,003C,0,51\n"},
      {"5: H bit 4", l0With(kL0.h, bit(4)),
       "DMU,L0,13,00000000,004B,00000000,0000000000000000,4041424344454647,004A,0,63\n"},
      {"6: L bit 15, even X200/X208", l0With(kL0.l, bit(15)),
       "DMU,L0,20,00000000,005B,00000000,0000000000000000,5253545556575859,005A,0,81\n"},
      {"6: L bit 14, odd X208/X210", l0With(kL0.l, bit(14)),
       "DMU,L0,21,00000000,0067,00000000,0000000000000000,5E5F606162636465,0066,0,93\n"},
      {"6: L bit 13, even X218/X220", l0With(kL0.l, bit(13)),
       "DMU,L0,22,00000000,0073,00000000,0000000000000000,6A6B6C6D6E6F7071,0072,0,105\n"},
      {"6: L bit 12, odd X220/X228", l0With(kL0.l, bit(12)),
       "DMU,L0,23,00000000,007F,00000000,0000000000000000,767778797A7B7C7D,007E,0,117\n"},
      {"6: L bit 11, even X230/X238", l0With(kL0.l, bit(11)),
       "DMU,L0,24,00000000,008B,00000000,0000000000000000,8283848586878889,008A,0,129\n"},
      {"6: L bit 10, odd X238/X240", l0With(kL0.l, bit(10)),
       "DMU,L0,25,00000000,0097,00000000,0000000000000000,8E8F909192939495,0096,0,141\n"},
      {"6: L bit 9, even X248/X250", l0With(kL0.l, bit(9)),
       "DMU,L0,26,00000000,00A3,00000000,0000000000000000,9A9B9C9D9E9FA0A1,00A2,0,153\n"},
      {"6: L bit 8, odd X250/X258", l0With(kL0.l, bit(8)),
       "DMU,L0,27,00000000,00AF,00000000,0000000000000000,A6A7A8A9AAABACAD,00AE,0,165\n"},
      {"7: L bit 6, odd X268/X270", l0With(kL0.l, bit(6)),
       "DMU,L0,29,00000000,00C7,00000000,0000000000000000,BEBFC0C1C2C3C4C5,00C6,0,189\n"},
      {"8: L bit 5, even X278/X280", l0With(kL0.l, bit(5)),
       "DMU,L0,2A,00000000,00D3,00000000,0000000000000000,CACBCCCDCECFD0D1,00D2,0,201\n"},
      {"9: no status bit", l0With(kL0.l, 0),
       "DMU,L0,99,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

TEST(DmuDecoder, LinkBitFields) {
  // The pattern bytes are too small to exercise the high bits of the packed fields, so these
  // values do. 0xAB9B splits into 1010101 (ECC 55), 1100110 (syndrome 66) and 11, which followed
  // by 0x16 makes address byte D6. 0xE1DA splits into 111000011 (ECC 1C3) and 1011010, which
  // followed by the bits 10 makes syndrome 16A.
  const RowCase cases[] = {
      // ECC[1] = X000 bits 15..9, SYND[1] = bits 8..2, ADR[3] = bits 1..0 then X008 bits 63..58.
      {"1: address and check bits", l0With(kL0.l, bit(7)).set(kL0.x, 0xAB9B).set(kL0.x + 0x008, fieldAt(58, 0x16)),
       "DMU,L0,00,000000D6,0066,00000000,0000000000000000,0000000000000000,0055,0,0\n"},
      // SYND = X098 bits 6..0 then X0A0 bits 63..62; ECC = X098 bits 15..7.
      {"3: 9-bit syndrome and check word",
       l0With(kL0.h, bit(6)).set(kL0.x + 0x088, 0).set(kL0.x + 0x090, 0).set(kL0.x + 0x098, 0xE1DA)
           .set(kL0.x + 0x0A0, bit(63)),
       "DMU,L0,11,00000000,016A,00000000,0000000000000000,0000000000000000,01C3,0,0\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);

  // Each entry's overflow bit.
  struct OverflowCase {
    const char* name;
    std::uint32_t status;
    unsigned statusBit;
    std::uint32_t offset;  // in X
    unsigned overflowBit;
  };
  // In each case the overflow bit is the lowest bit of the byte just before the counter byte. In
  // entry 3, for example, bit 24 is in B4 of X088 and the count is B5.
  const OverflowCase overflows[] = {
      {"1", kL0.l, 7, 0x000, 56},  {"2 even", kL0.h, 7, 0x080, 56}, {"3", kL0.h, 6, 0x088, 24},
      {"4", kL0.h, 5, 0x0A0, 40},  {"5", kL0.h, 4, 0x0A8, 8},       {"6 odd", kL0.l, 14, 0x208, 24},
  };
  for (const OverflowCase& c : overflows) {
    SCOPED_TRACE(c.name);
    // set replaces the whole register, so the counter byte is zero here and the 128 below comes
    // from the overflow bit alone.
    const Registers registers = l0With(c.status, bit(c.statusBit)).set(kL0.x + c.offset, bit(c.overflowBit));
    const testing::RowRun run = runRow(decodeCmn, kDmuCode, registers);
    EXPECT_EQ(run.record.ovf, 1);
    EXPECT_EQ(run.record.cnt, 128);
  }
}

// Entries are searched in a fixed order across both status registers: L bit 7, H bits 7 to 4, L
// bits 15 to 8, then L bits 6 and 5. The first unmasked one is decoded, and the list below follows
// that order.
TEST(DmuDecoder, LinkMasksAndOrder) {
  // Every status bit with its mask bit set counts for nothing.
  const std::pair<bool, unsigned> statusBits[] = {{true, 7}, {false, 7}, {false, 6}, {false, 5}, {false, 4},
                                                  {true, 15}, {true, 14}, {true, 13}, {true, 12}, {true, 11},
                                                  {true, 10}, {true, 9}, {true, 8}, {true, 6}, {true, 5}};
  for (const auto& [low, n] : statusBits) {
    SCOPED_TRACE(::testing::Message() << (low ? "L" : "H") << n);
    Registers registers = l0With(low ? kL0.l : kL0.h, bit(n)).set(low ? kL0.i : kL0.j, bit(n));
    // The masked bit is the only status bit set, so the search runs out and reports POS 99.
    EXPECT_EQ(runRow(decodeCmn, kDmuCode, registers).record.pos, 0x99);
  }

  struct OrderCase {
    const char* name;
    std::uint64_t l, h, i, j;
    std::uint8_t pos;
  };
  // The POS values are decimal here, unlike in the rows: 19 is 0x13, 32 is 0x20 and 41 is 0x29.
  // The last case sets all bits except L 15 to 5 and H 7 to 4, to show that the rest are ignored.
  const OrderCase cases[] = {
      {"masked L bit 7 gives way to H bit 4", bit(7), bit(4), bit(7), 0, 19},
      {"L bit 7 before H bit 7", bit(7), bit(7), 0, 0, 0},
      {"H bit 4 before L bit 15", bit(15), bit(4), 0, 0, 19},
      {"L bits 15 to 8 highest first", bit(8) | bit(12) | bit(15), 0, 0, 0, 32},
      {"L bit 6 before L bit 5", bit(5) | bit(6), 0, 0, 0, 41},
      {"status bits outside the entries", ~(bit(16) - bit(5)), ~(bit(8) - bit(4)), 0, 0, 0x99},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Registers registers = l0With(kL0.l, c.l).set(kL0.h, c.h).set(kL0.i, c.i).set(kL0.j, c.j);
    EXPECT_EQ(runRow(decodeCmn, kDmuCode, registers).record.pos, c.pos);
  }
}

// Only the chosen link gets the pattern while the other three blocks stay zero, so reading a wrong
// base would turn the data, syndrome and count into zeros.
TEST(DmuDecoder, EachLinkReadsItsOwnRegisters) {
  // L bit 12 (POS 35): SYND[1] = X228.B7, counter X220.B5.
  struct LinkCase {
    const char* name;
    std::uint8_t b4;  // H.B4
    LinkMap link;
  };
  const LinkCase cases[] = {{"L0", 0x40, kL0}, {"L1", 0x10, kL1}, {"R0", 0x80, kR0}, {"R1", 0x20, kR1}};
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Registers registers =
        quietDmu().set(kH, summary(c.b4)).merge(patternBlock(c.link.x)).set(c.link.l, bit(12));
    const testing::RowRun run = runRow(decodeCmn, kDmuCode, registers);
    // The four links share one layout, so the rows differ only in the block name.
    EXPECT_EQ(run.row, std::string("DMU,") + c.name +
                           ",23,00000000,007F,00000000,0000000000000000,767778797A7B7C7D,007E,0,117\n");
    EXPECT_TRUE(run.messages.empty());
  }
}

// A group is chosen by kS20 from bit 51 down to 48, skipping a masked one. Inside a group the
// highest unmasked status bit wins, except under bit 48, where bits 45, 46 and 47 are tried
// upwards as POS 90, 91 and 92. That group reports POS 99 when nothing matches; the others leave
// POS at 00.
TEST(DmuDecoder, PSubBlock) {
  // Each row copies this base with Registers(p) before changing it, so no case sees another's
  // settings.
  const Registers p = quietDmu().set(kH, summary(0x08));
  // Under bit 51, entry n is kS448 bit 40 - n. Entry 0 has its own address and layout with four
  // data bytes; later ones sit at 0x8EE88400 + 0x10 * (n - 1), so entry 8 is at 0x8EE88470. Under
  // bit 50, entry n is kS450 bit 15 - n at 0x8EEC01A0 + 0x10 * n, plus another 0x10 from entry 8
  // on. Under bit 49 the check fields and count keep seven bits: E7 gives 0x67, or 103.
  const RowCase cases[] = {
      {"bit 51, entry 0",
       Registers(p).set(kS20, bit(51)).set(kS448, bit(40)).set(0x8EE88088, 0xA0A1A2A3A4A5A6A7)
           .set(0x8EE88090, 0xB0B1B2B3B4B5B6B7),
       "DMU,P,00,00000000,0020,00000000,0000000000000000,00000000A2A3A4A5,0053,0,179\n"},
      {"bit 51, entry 0 overflowed",
       Registers(p).set(kS20, bit(51)).set(kS448, bit(40)).set(0x8EE88088, 0).set(0x8EE88090, bit(40)),
       "DMU,P,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"bit 51, entry 8",
       Registers(p).set(kS20, bit(51)).set(kS448, bit(32)).set(0x8EE88470, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EE88478, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,08,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 51, entry 0 masked, entry 1",
       Registers(p).set(kS20, bit(51)).set(kS448, bit(40) | bit(39)).set(kS848, bit(63))
           .set(0x8EE88400, 0xC0C1C2C3C4C5C6C7).set(0x8EE88408, 0xD0D1D2D3D5D5D6D7),
       "DMU,P,01,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,1,128\n"},
      {"bit 51, entry 32",
       Registers(p).set(kS20, bit(51)).set(kS448, bit(8)).set(0x8EE885F0, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EE885F8, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,20,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 51, no entry", Registers(p).set(kS20, bit(51)).set(kS448, bit(41) | bit(7)),
       "DMU,P,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 50, entry 0",
       Registers(p).set(kS20, bit(50)).set(kS450, bit(15)).set(0x8EEC01A0, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EEC01A8, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,50,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 50, entry 7",
       Registers(p).set(kS20, bit(50)).set(kS450, bit(8) | bit(7)).set(0x8EEC0210, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EEC0218, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,57,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 50, entry 8 one slot further",
       Registers(p).set(kS20, bit(50)).set(kS450, bit(7)).set(0x8EEC0230, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EEC0238, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,58,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 50, entry 15",
       Registers(p).set(kS20, bit(50)).set(kS450, bit(0)).set(0x8EEC02A0, 0xC0C1C2C3C4C5C6C7)
           .set(0x8EEC02A8, 0xD0D1D2D3D4D5D6D7),
       "DMU,P,5F,00000000,00D2,00000000,0000000000000000,C0C1C2C3C4C5C6C7,00D0,0,213\n"},
      {"bit 50, no entry", Registers(p).set(kS20, bit(50)).set(kS450, ~(bit(16) - 1)),
       "DMU,P,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 49, bit 31", Registers(p).set(kS20, bit(49)).set(kS460, bit(31)).set(0x8EE8C020, 0xE0E1E2E3E4E5E6E7),
       "DMU,P,80,00000000,0064,00000000,0000000000000000,000000000000E0E1,0062,0,103\n"},
      {"bit 49, bit 31 overflowed", Registers(p).set(kS20, bit(49)).set(kS460, bit(31)).set(0x8EE8C020, bit(8)),
       "DMU,P,80,00000000,0000,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"bit 49, bit 31 masked, bit 30",
       Registers(p).set(kS20, bit(49)).set(kS460, bit(31) | bit(30)).set(kS918, bit(63)),
       "DMU,P,81,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 49, bit 29", Registers(p).set(kS20, bit(49)).set(kS460, bit(29)),
       "DMU,P,82,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 49, all masked", Registers(p).set(kS20, bit(49)).set(kS460, bit(31) | bit(30) | bit(29))
                                 .set(kS918, bit(63) | bit(62) | bit(61)),
       "DMU,P,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 48, bit 45", Registers(p).set(kS20, bit(48)).set(kS470, bit(45) | bit(46)),
       "DMU,P,90,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 48, bit 45 masked, bit 46",
       Registers(p).set(kS20, bit(48)).set(kS470, bit(45) | bit(46)).set(kS990, bit(55)),
       "DMU,P,91,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 48, bit 47", Registers(p).set(kS20, bit(48)).set(kS470, bit(47)),
       "DMU,P,92,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 48, nothing", Registers(p).set(kS20, bit(48)).set(kS470, bit(47)).set(kS990, bit(53)),
       "DMU,P,99,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 51 masked, bit 48", Registers(p).set(kS20, bit(51) | bit(48)).set(kS918, bit(47)),
       "DMU,P,99,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"no group", Registers(p).set(kS20, ~(bit(52) - bit(48))),
       "DMU,P,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

TEST(DmuDecoder, GSubBlock) {
  // A base that satisfies all four conditions, so each later row can break just one of them.
  const Registers g = quietDmu()
                          .set(kH, summary(0x04))
                          .set(kG0, bit(51))
                          .set(kG2, bit(31))
                          .set(kG4, 0x4041424344454647)
                          .set(kG5, 0x5051525354D55657);
  // Shared result of the four failing conditions: the block is still named G, but no field is
  // filled in.
  const char* nothing = "DMU,G,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n";
  // Changing D4 to D5 sets only the low bit of kG5's B4. The counter byte 0x55 is unchanged, yet
  // the count goes from 85 to 128, so an overflow replaces the counter instead of adding to it.
  const RowCase cases[] = {
      {"logged", g, "DMU,G,00,00000000,0052,00000000,0000000000000000,4041424344454647,0050,0,85\n"},
      {"overflowed", Registers(g).set(kG5, 0x5051525355D55657),
       "DMU,G,00,00000000,0052,00000000,0000000000000000,4041424344454647,0050,1,128\n"},
      {"G0 bit 51 clear", Registers(g).set(kG0, ~bit(51)), nothing},
      {"G1 bit 63 set", Registers(g).set(kG1, bit(63)), nothing},
      {"G2 bit 31 clear", Registers(g).set(kG2, ~bit(31)), nothing},
      {"G3 bit 63 set", Registers(g).set(kG3, bit(63)), nothing},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

// Summary bit 0 alone is enough for the registers to be decoded. The counter byte here carries its
// own overflow flag in the top bit: 0x25 counts 37, while 0xA5 reports overflow and 128. The
// address drops the two top bits of F2A3 and becomes 32A3.
TEST(DmuDecoder, ASubBlockWithoutStatusTest) {
  const Registers a = quietDmu().set(kH, summary(0x01));
  const RowCase cases[] = {
      {"logged",
       Registers(a).set(kA0, 0xA0A1F2A3A425A6A7).set(kA1, 0xB0B1B2B3B4B5B6B7).set(kA2, 0xC0C1C2C3C4C5C6C7),
       "DMU,A,00,000032A3,00A1,00000000,0000000000000000,B0B1B2B3B4B5B6B7,00C0,0,37\n"},
      {"overflowed", Registers(a).set(kA0, 0x0000000000A50000),
       "DMU,A,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

// D sub-block entries. DP group 0 entry 3 (narrow layout), group 1 entry 8
// (wide), group 2 entry 23 (wide); DD entries 0, 3, 4, 8, 9.
Registers dBlock() { return quietDmu().set(kH, summary(0x02)); }
// Entry n of a DP group is flagged by bit 23 - n, so entry 3 is bit 20. Its register pair is at
// 0x8EE72350 + 0x800 * group + 0x10 * n. The narrow layout fills all eight DATA1 bytes from the
// second register.
Registers dpGroup0Entry3() {
  return Registers().set(kD1, bit(20)).set(0x8EE72380, 0xFF12FFE5FE6D5EEC).set(0x8EE72388, 0x1011121314151617);
}
// Group 2 starts at 0x8EE73350, and 23 * 0x10 further gives 0x8EE734C0. In the wide layout the
// second register holds the address, syndrome, ECC and only four data bytes, while the first holds
// the count.
Registers dpGroup2Entry23() {
  return Registers().set(kD3, bit(0)).set(0x8EE734C0, 0x05).set(0x8EE734C8, 0x0102037F50515253);
}
// Gives DD entry m its status bit, counted down from bit 63, and its register pair t0 and t1, 0x10
// apart per entry. Merging two of these keeps only one kD5 value, so a test with several entries
// must set kD5 itself.
Registers ddEntry(unsigned m, std::uint64_t t0, std::uint64_t t1) {
  return Registers().set(kD5, bit(63 - m)).set(0x80546440 + 0x10 * m, t0).set(0x80546448 + 0x10 * m, t1);
}

// POS of a DP entry is 32 * group + n: group 1 entry 8 gives 0x28 and group 2 entry 23 gives 0x57.
// DD uses m directly. Entries 0, 4 and 8 are decoded as status entries, 1, 3 and 9 as data
// entries. When no entry is accepted the block stays plain D.
TEST(DmuDecoder, DSubBlock) {
  const RowCase cases[] = {
      {"DP narrow entry", dBlock().set(kD0, bit(31)).merge(dpGroup0Entry3()),
       "DMU,DP,03,0000259B,005E,00000000,0000000000000000,1011121314151617,00EC,0,18\n"},
      {"DP wide entry",
       dBlock().set(kD0, bit(30)).set(kD2, bit(15)).set(0x8EE72BD0, 0x1A).set(0x8EE72BD8, 0xFD3CF1E240414243),
       "DMU,DP,28,0000053C,0071,00000000,0000000000000000,0000000040414243,0062,0,26\n"},
      // Both groups logged: group 2 overwrites what its wide layout sets and
      // keeps DATA1[0..3] of group 0.
      {"DP groups 0 and 2", dBlock().set(kD0, bit(31) | bit(29)).merge(dpGroup0Entry3()).merge(dpGroup2Entry23()),
       "DMU,DP,57,00000102,0003,00000000,0000000000000000,1011121350515253,007F,0,5\n"},
      {"DP entry masked, next entry",
       dBlock().set(kD0, bit(31)).merge(dpGroup0Entry3()).set(kD1, bit(21) | bit(20)).set(kM1, bit(21)),
       "DMU,DP,03,0000259B,005E,00000000,0000000000000000,1011121314151617,00EC,0,18\n"},
      {"DP group 3 masked by D6", dBlock().set(kD0, bit(28)).set(kD6, bit(28)).set(kD4, bit(23)),
       "DMU,D,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"DD data entry, m up to 8", dBlock().set(kD0, bit(27)).merge(ddEntry(3, 0xA0FDA233A4A5A6A7, 0xB0B1B2B3B4B5B6B7)),
       "DMU,DD,03,000005A2,00A0,00000000,0000000000000000,A4A5A6A7B0B1B2B3,00B4,0,51\n"},
      {"DD data entry, m above 8", dBlock().set(kD0, bit(27)).merge(ddEntry(9, 0xA0FDA233A4A5A6A7, 0xB0B1B2B3B4B5B6B7)),
       "DMU,DD,09,00000022,00A0,00000000,0000000000000000,A4A5A6A7B0B1B2B3,00B4,0,51\n"},
      {"DD status entry 0", dBlock().set(kD0, bit(27)).merge(ddEntry(0, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,DD,00,00000BC2,0041,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"DD status entry 4", dBlock().set(kD0, bit(27)).merge(ddEntry(4, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,DD,04,00000BC2,0041,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"DD status entry 8", dBlock().set(kD0, bit(27)).merge(ddEntry(8, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,DD,08,00000042,0041,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"DD entry masked, next entry",
       dBlock().set(kD0, bit(27)).merge(ddEntry(1, 0xA0FDA233A4A5A6A7, 0xB0B1B2B3B4B5B6B7)).set(kD5, bit(63) | bit(62))
           .set(kM5, bit(63)),
       "DMU,DD,01,000005A2,00A0,00000000,0000000000000000,A4A5A6A7B0B1B2B3,00B4,0,51\n"},
      // Group 0 gives DP; groups 1 to 3 do not, so DD runs after it and
      // keeps the DP fields it does not set (DATA1, ECC, counter).
      {"DD after DP",
       dBlock().set(kD0, bit(31) | bit(27)).merge(dpGroup0Entry3()).merge(ddEntry(0, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,DD,00,00000BC2,0041,00000000,0000000000000000,1011121314151617,00EC,0,18\n"},
      // Every group bit set: no group falls through to DD.
      {"DD only where a group bit is clear",
       dBlock().set(kD0, bit(31) | bit(30) | bit(29) | bit(28) | bit(27)).merge(ddEntry(0, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,D,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"DD masked by D6", dBlock().set(kD0, bit(27)).set(kD6, bit(27)).merge(ddEntry(0, 0xC10BC2C3C4C5C6C7, 0)),
       "DMU,D,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

// In a status entry the low four bits of T0.B1 extend the address, and the high four go to the
// sixth column and each trigger a step. Steps run from bit 7 down to bit 4, so the last one that
// applies decides ECC and count.
TEST(DmuDecoder, DdStatusSteps) {
  // Entry 4. T0.B1 = b; counters T0.B3 = 19, B4 = 36, B5 = 53, B6 = 70.
  // T1.B3 = 0x9D (bits 2..0 = 5, bit 3 set, bits 6..4 = 1, bit 7 set);
  // T1.B2 = 0xDA; T1.B4 = 0xE7 (bits 6..4 = 6, bit 7 set).
  constexpr std::uint64_t kT1 = 0x1F2FDA9DE7000000;
  const auto entry = [](std::uint8_t b) {
    // The constant leaves B1 as zero, so that fieldAt can put b there by a plain OR.
    return dBlock().set(kD0, bit(27)).merge(ddEntry(4, 0xC100C21324354600 | fieldAt(48, b), kT1));
  };
  // Steps for bits 7, 6 and 4 touch only the last DATA1 byte, while bit 5 writes the last four and
  // zeroes the final one. That is why 0x60 ends in 1F2F8000 but 0x30 ends in 1F2F8001, with bit 4
  // adding its 1 afterwards. Bit 5 takes ECC from 0xDA without its top bit (5A), and that top bit
  // becomes the 80 in DATA1.
  const RowCase cases[] = {
      {"bit 7", entry(0x80), "DMU,DD,04,000000C2,0041,00000008,0000000000000000,0000000000000001,0005,0,19\n"},
      {"bit 6", entry(0x40), "DMU,DD,04,000000C2,0041,00000004,0000000000000000,0000000000000001,0001,0,36\n"},
      {"bit 5", entry(0x20), "DMU,DD,04,000000C2,0041,00000002,0000000000000000,000000001F2F8000,005A,0,53\n"},
      {"bit 4", entry(0x10), "DMU,DD,04,000000C2,0041,00000001,0000000000000000,0000000000000001,0006,0,70\n"},
      {"bits 7 and 5: bit 5 overwrites", entry(0xA0),
       "DMU,DD,04,000000C2,0041,0000000A,0000000000000000,000000001F2F8000,005A,0,53\n"},
      {"bits 6 and 5: DATA1[7] cleared", entry(0x60),
       "DMU,DD,04,000000C2,0041,00000006,0000000000000000,000000001F2F8000,005A,0,53\n"},
      {"bits 5 and 4: bit 4 overwrites", entry(0x30),
       "DMU,DD,04,000000C2,0041,00000003,0000000000000000,000000001F2F8001,0006,0,70\n"},
      {"bits 7 and 4", entry(0x90), "DMU,DD,04,000000C2,0041,00000009,0000000000000000,0000000000000001,0006,0,70\n"},
      {"low bits only", entry(0x0F), "DMU,DD,04,00000FC2,0041,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"bit 7, counter overflowed",
       dBlock().set(kD0, bit(27)).merge(ddEntry(4, 0xC180C29324354600, kT1)),
       "DMU,DD,04,000000C2,0041,00000008,0000000000000000,0000000000000001,0005,1,128\n"},
  };
  testing::expectRows(decodeCmn, kDmuCode, cases);
}

TEST(DmuDecoder, MissingRegistersReadAsAllOnes) {
  // The summary reads as all ones: link L0, whose every status bit is masked.
  const testing::RowRun run = runRow(decodeCmn, kDmuCode, Registers());
  // Unreadable registers do not make the decode fail; they are reported through messages and the
  // row is still produced.
  ASSERT_FALSE(run.status.failed());
  EXPECT_EQ(run.row, "DMU,L0,99,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
  // One message for the summary, four for the status and mask registers and one for each block
  // register, 32 in total. The block is thus read in full even though no entry is found, and
  // adding an offset to kBlock changes this count.
  ASSERT_EQ(run.messages.size(), 1u + 4u + kBlock.size());
  // The summary has to be read before anything else, since it decides which link's registers
  // follow.
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0x80544400).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
