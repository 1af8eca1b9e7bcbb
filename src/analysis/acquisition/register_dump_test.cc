/*
 * Checks how register dumps are read and how error bits are collected, using small streams made
 * from byte strings. le32, le64 and tableOf write the bytes of a block table and its data; walk
 * runs walkRegisterDump over them with a fresh ErrorBitCollector and hands back the bits and the
 * EIF texts together. The collector tests skip the streams and call addErrorBit directly, to pin
 * down order, repeats and capacity. Expected bits count from the top of the 64-bit value, so a
 * register holding 1 shows up as bit 63.
 */
#include "analysis/acquisition/register_dump.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "analysis/testing/test_streams.h"

namespace krlog::analysis {
namespace {

// Lowest byte first: the shifts 0, 8, 16 and 24 turn 0x1000 into the bytes 00 10 00 00.
std::string le32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// The low word goes first, so the eight bytes are little-endian as a whole and the last one holds
// the top bits.
std::string le64(std::uint64_t value) { return le32(value & 0xFFFFFFFF) + le32(value >> 32); }

struct Block {
  std::uint32_t start;
  std::int32_t length;
};

// `count` replaces the leading number of blocks, so that a table can claim more blocks than it
// holds. A negative length keeps its bit pattern through the cast: -8 is stored as 0xFFFFFFF8.
std::string tableOf(std::vector<Block> blocks, std::optional<std::int32_t> count = std::nullopt) {
  std::string table = le32(static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(blocks.size()))));
  for (const Block& block : blocks) table += le32(block.start) + le32(static_cast<std::uint32_t>(block.length));
  return table;
}

struct Walk {
  ErrorBitList bits;
  std::array<EifRegister, 4> eif{};
};

// Both streams stay owned here until the walk is over, as walkRegisterDump gets only what get()
// returns; the bits are taken after it.
Walk walk(const std::string& table, const std::string& data, bool eifDump = false) {
  UniqueFile tableStream = streamOf(table);
  UniqueFile dataStream = streamOf(data);
  Walk result;
  ErrorBitCollector collector;
  walkRegisterDump(tableStream.get(), dataStream.get(), eifDump, collector, result.eif);
  result.bits = collector.take();
  return result;
}

TEST(BitNumberingTest, BitZeroIsTheTopBitOfTheLastStoredByte) {
  // Byte 7 is 0x80, the top of the value, hence bit 0; byte 0 is 0x01, the lowest, hence bit 63.
  RegisterBytes bytes = {0x01, 0, 0, 0, 0, 0, 0, 0x80};
  std::vector<int> bits;
  forEachSetBit(registerValue(bytes), [&](std::uint8_t n) { bits.push_back(n); });
  EXPECT_EQ(bits, (std::vector<int>{0, 63}));
  EXPECT_EQ(valueText(bytes), "8000000000000001");

  RegisterBytes middle = {0, 0, 0, 0, 0, 0, 0x40, 0x01};  // byte 7 value 1: bit 7; byte 6 value 64: bit 9
  bits.clear();
  forEachSetBit(registerValue(middle), [&](std::uint8_t n) { bits.push_back(n); });
  EXPECT_EQ(bits, (std::vector<int>{7, 9}));
  EXPECT_EQ(addressText(0x805080F0), "805080F0");
}

TEST(WalkRegisterDumpTest, BlocksOfRegistersAndTheirAddresses) {
  Walk result = walk(tableOf({{0x1000, 16}, {0x2000, 12}, {0x3000, 7}, {0x4000, -8}, {0x5000, 8}}),
                     le64(1) + le64(2) + le64(std::uint64_t{1} << 63) + le64(4));
  // 0x1000: two registers; 0x2000: one (a remainder below 8 is ignored); 0x3000
  // and 0x4000: none, so the fourth value belongs to 0x5000.
  EXPECT_EQ(result.bits, (ErrorBitList{{0x1000, 63}, {0x1008, 62}, {0x2000, 0}, {0x5000, 61}}));
}

TEST(WalkRegisterDumpTest, ShortStreamsStopTheWalk) {
  struct Case {
    std::string name;
    std::string table;
    std::string data;
    ErrorBitList bits;
  };
  // The literals end at their first zero byte, so the second table is five bytes long and the
  // third one byte: less than a block and less than a count. A value of 3 sets the two lowest
  // bits, reported as 62 and then 63.
  const Case cases[] = {
      {"count larger than the table", tableOf({{0x10, 8}}, 5), le64(1), {{0x10, 63}}},
      {"table shorter than its count", le32(1) + "\x10\0\0", le64(1), {}},
      {"no count at all", "\x01\0", le64(1), {}},
      {"data shorter than the table", tableOf({{0x10, 16}, {0x20, 8}}), le64(1), {{0x10, 63}}},
      {"part of a register", tableOf({{0x10, 16}}), le64(1) + "\x01\x02\x03", {{0x10, 63}}},
      {"empty data", tableOf({{0x10, 8}}), "", {}},
      {"huge lengths end with the data", tableOf({{0x10, 0x7FFFFFF8}}, 0x7FFFFFFF), le64(3),
       {{0x10, 62}, {0x10, 63}}},
  };
  for (const Case& c : cases) EXPECT_EQ(walk(c.table, c.data).bits, c.bits) << c.name;
}

TEST(WalkRegisterDumpTest, AddressesWrapAt32Bits) {
  // The second register lies at 0xFFFFFFF8 + 8, which is 0 in 32 bits.
  Walk result = walk(tableOf({{0xFFFFFFF8, 16}}), le64(1) + le64(1));
  EXPECT_EQ(result.bits, (ErrorBitList{{0xFFFFFFF8, 63}, {0x00000000, 63}}));
}

TEST(WalkRegisterDumpTest, EifRegistersOfTheFixedAddresses) {
  // The first block covers 805080F0 and 805080F8. The block at 805010D8 comes twice, with 0xFF and
  // then 0xAB00000000000000. The indexes of `eif` follow kEifAddresses.
  Walk result = walk(tableOf({{0x805080F0, 16}, {0x805010D8, 8}, {0x805010D8, 8}}),
                     le64(0x0123456789ABCDEF) + le64(0) + le64(0xFF) + le64(0xAB00000000000000), true);
  EXPECT_EQ(result.eif[0].addressText, "805080F0");
  EXPECT_EQ(result.eif[0].valueText, "0123456789ABCDEF");
  EXPECT_EQ(result.eif[1].addressText, "805080F8");
  EXPECT_EQ(result.eif[1].valueText, "0000000000000000");
  EXPECT_EQ(result.eif[2].addressText, "");  // 805010D0 is not in the dump
  EXPECT_EQ(result.eif[3].valueText, "AB00000000000000");  // a later register overwrites

  // Without the EIF flag the same address leaves the texts empty.
  Walk notEif = walk(tableOf({{0x805080F0, 8}}), le64(5), false);
  EXPECT_EQ(notEif.eif[0].addressText, "");
}

TEST(ErrorBitCollectorTest, DistinctBitsInOrderOfFirstAppearance) {
  ErrorBitCollector collector;
  collector.addErrorBit(0x20, 5);
  collector.addErrorBit(0x10, 1);
  collector.addErrorBit(0x20, 5);
  collector.addErrorBit(0x20, 6);
  collector.addErrorBit(0x10, 1);
  EXPECT_EQ(collector.take(), (ErrorBitList{{0x20, 5}, {0x10, 1}, {0x20, 6}}));
}

// Bits in rising order, then out of it, repeating bits from before and after
// the first one out of order: each distinct bit once, at its first appearance.
TEST(ErrorBitCollectorTest, RisingRunsAndRepeatsAgreeWithASimpleSet) {
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    ErrorBitCollector collector;
    std::set<std::pair<std::uint32_t, std::uint8_t>> seen;
    ErrorBitList expected;
    auto add = [&](std::uint32_t address, std::uint8_t bit) {
      collector.addErrorBit(address, bit);
      // insert reports true only for a pair not seen before, which makes `expected` the list in
      // order of first appearance.
      if (seen.insert({address, bit}).second) expected.push_back({address, bit});
    };
    std::uint32_t address = static_cast<std::uint32_t>(random() % 64) * 8;
    const int rising = static_cast<int>(random() % 3000);
    for (int i = 0; i < rising; ++i) {  // one rising run, bits of a register top first
      address += 8 * static_cast<std::uint32_t>(random() % 3);
      add(address, static_cast<std::uint8_t>(i % 64));
    }
    for (int i = 0; i < 5000; ++i) {  // then anything, much of it seen before
      // At most 2999 + 5000 = 7999 bits are added in a round, well below the default capacity, so
      // no cut disturbs the comparison.
      add(static_cast<std::uint32_t>(random() % 512) * 8, static_cast<std::uint8_t>(random() % 64));
    }
    EXPECT_EQ(collector.take(), expected) << "round " << round;
  }
}

// The list keeps its first `capacity` distinct bits in order; repeats of them
// never cut it, a new bit beyond it does, and nothing is taken after that.
TEST(ErrorBitCollectorTest, CutsAtItsCapacity) {
  struct Case {
    const char* name;
    std::vector<ErrorBit> added;
    ErrorBitList kept;
    bool cut;
  };
  // With a capacity of 3, the last case is full only at {0, 2}, since the second {8, 5} takes no
  // place; {0, 3} is then the one that cuts.
  const Case cases[] = {
      {"exactly full", {{8, 1}, {8, 2}, {8, 3}}, {{8, 1}, {8, 2}, {8, 3}}, false},
      {"full, then repeats", {{8, 1}, {8, 2}, {8, 3}, {8, 1}, {8, 3}}, {{8, 1}, {8, 2}, {8, 3}}, false},
      {"one more out of order", {{8, 1}, {8, 2}, {8, 3}, {0, 9}}, {{8, 1}, {8, 2}, {8, 3}}, true},
      {"one more rising, then an old one", {{8, 1}, {8, 2}, {8, 3}, {16, 0}, {8, 1}},
       {{8, 1}, {8, 2}, {8, 3}}, true},
      {"repeat before full", {{8, 5}, {0, 1}, {8, 5}, {0, 2}, {0, 3}}, {{8, 5}, {0, 1}, {0, 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorBitCollector collector(3);
    for (const ErrorBit& bit : c.added) collector.addErrorBit(bit.address, bit.bit);
    EXPECT_EQ(collector.cut(), c.cut);
    EXPECT_EQ(collector.take(), c.kept);
  }
}

TEST(ErrorBitCollectorTest, HoldsTheDesignCapacityByDefault) {
  ErrorBitCollector collector;
  constexpr std::uint32_t kRegisters = 5000;  // 320000 distinct bits, each added twice
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint32_t reg = 0; reg < kRegisters; ++reg) {
      for (std::uint8_t bit = 0; bit < 64; ++bit) collector.addErrorBit(reg * 8, bit);
    }
  }
  EXPECT_TRUE(collector.cut());
  ErrorBitList bits = collector.take();
  // An assertion that ends the test, so the indexing below does not run on a shorter list.
  ASSERT_EQ(bits.size(), kErrorBitCapacity);
  EXPECT_EQ(bits[64], (ErrorBit{8, 0}));
  // 262144 / 64 = 4096 whole registers fit, so the last one kept is register 4095 at address
  // 32760.
  EXPECT_EQ(bits.back(), (ErrorBit{(262144 / 64 - 1) * 8, 63}));
}

}  // namespace
}  // namespace krlog::analysis
