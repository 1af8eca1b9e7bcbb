/*
 * Checks the dump format in both directions: tables and data are written to strings, read back
 * through DumpTableReader and compared with what went in. memorySource plays the file, and
 * readTable drains a reader into a plain struct that the tests compare. Other cases use hand-made
 * bytes, so that an error shared by writer and reader would still show.
 */
#include "common/register_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace krlog {
namespace {

// A source over bytes in memory that fills a record whole or not at all; a
// record it delivers only in part is used up, as on a stream.
DumpTableReader::ReadExact memorySource(const std::string& bytes, std::size_t& at) {
  // Both captures are references, so the string and the position must outlive the reader that
  // holds this function.
  return [&bytes, &at](unsigned char* out, std::size_t size) {
    // The position never passes the size, so the subtraction cannot wrap, and comparing what is
    // left avoids adding to the position first.
    if (bytes.size() - at < size) {
      at = bytes.size();  // a part-delivered record is used up
      return false;
    }
    std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  };
}

struct ReadTable {
  std::int32_t count = 0;
  std::vector<DumpEntry> entries;
  bool cutShort = false;
};

ReadTable readTable(const std::string& bytes) {
  std::size_t at = 0;
  DumpTableReader reader(memorySource(bytes, at));
  ReadTable table{reader.entryCount(), {}, false};
  while (const std::optional<DumpEntry> entry = reader.next()) table.entries.push_back(*entry);
  EXPECT_FALSE(reader.next());  // the end stays the end
  // The extra next() above must not have raised the count of entries read.
  EXPECT_EQ(reader.entriesRead(), static_cast<std::int32_t>(table.entries.size()));
  table.cutShort = reader.cutShort();
  return table;
}

TEST(RegisterDump, ReadsBackTheTableAndDataItWrote) {
  // Lengths of -8 and 0 hold no registers, yet they must come back exactly as written, since the
  // reader passes entries on without judging them.
  const std::vector<DumpEntry> entries{{0x805080F0, 16}, {0x00001000, 8}, {0xFFFFFFF8, -8}, {0, 0}};
  const ReadTable table = readTable(dumpTableBytes(entries));
  EXPECT_EQ(table.count, 4);
  EXPECT_EQ(table.entries, entries);
  EXPECT_FALSE(table.cutShort);

  const std::vector<std::uint64_t> values{0x0102030405060708, 0, ~std::uint64_t{0}, 0x8000000000000001};
  const std::string data = dumpDataBytes(values);
  // This has to stop the test on a mismatch, because the loop below would otherwise read past the
  // end of the data.
  ASSERT_EQ(data.size(), values.size() * kDumpRegisterBytes);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(dumpRegisterValue(reinterpret_cast<const unsigned char*>(data.data()) + 8 * i), values[i]) << i;
  }
}

TEST(RegisterDump, NumbersAreLittleEndianAndCountsSigned) {
  const unsigned char bytes[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(littleEndian32(bytes), 0x05060708u);
  EXPECT_EQ(littleEndian64(bytes), 0x0102030405060708u);
  EXPECT_EQ(dumpTableBytes(std::vector<DumpEntry>{{0x11223344, 0x10}}),
            std::string("\x01\x00\x00\x00\x44\x33\x22\x11\x10\x00\x00\x00", 12));
  // A count with its top bit set is negative: no entries, and not cut short.
  const ReadTable negative = readTable(std::string("\xFF\xFF\xFF\xFF", 4) + std::string(8, '\x08'));
  EXPECT_EQ(negative.count, -1);
  EXPECT_TRUE(negative.entries.empty());
  EXPECT_FALSE(negative.cutShort);
}

TEST(RegisterDump, ShortTablesAndCounts) {
  // The table is 4 + 2 * 8 = 20 bytes long. Cutting it to 4 + 8 + 7 = 19 leaves the second entry
  // one byte short, so one entry is read and the table counts as cut short.
  const std::string two = dumpTableBytes(std::vector<DumpEntry>{{0x10, 8}, {0x20, 16}});
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t count;
    std::size_t entries;
    bool cutShort;
  } cases[] = {
      {"empty", "", 0, 0, false},
      {"count cut short", two.substr(0, 3), 0, 0, false},
      {"count alone", two.substr(0, 4), 2, 0, true},
      {"entry cut short", two.substr(0, 4 + 8 + 7), 2, 1, true},
      {"whole", two, 2, 2, false},
      {"bytes after the count's entries", two + std::string(9, '\x01'), 2, 2, false},
      {"count above the entries", std::string("\x05\x00\x00\x00", 4) + two.substr(4), 5, 2, true},
      {"count below the entries", std::string("\x01\x00\x00\x00", 4) + two.substr(4), 1, 1, false},
  };
  for (const auto& c : cases) {
    const ReadTable table = readTable(c.bytes);
    EXPECT_EQ(table.count, c.count) << c.what;
    EXPECT_EQ(table.entries.size(), c.entries) << c.what;
    EXPECT_EQ(table.cutShort, c.cutShort) << c.what;
  }
}

TEST(RegisterDump, BlocksHoldWholeRegistersOnly) {
  const struct {
    std::int32_t byteLength;
    std::uint64_t registers;
  } cases[] = {{0, 0}, {1, 0}, {7, 0}, {8, 1}, {9, 1}, {15, 1}, {16, 2}, {-1, 0}, {-8, 0}, {-16, 0},
               {INT32_MIN, 0}, {INT32_MAX, 268435455}};
  for (const auto& c : cases) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((DumpEntry{0, c.byteLength}.registerCount()), c.registers) << c.byteLength;
  }
}

TEST(RegisterDump, AddressesWrapAt32Bits) {
  EXPECT_EQ(dumpRegisterAddress(0x1000, 0), 0x1000u);
  EXPECT_EQ(dumpRegisterAddress(0x1000, 3), 0x1018u);
  EXPECT_EQ(dumpRegisterAddress(0xFFFFFFF8, 1), 0u);
  EXPECT_EQ(dumpRegisterAddress(0xFFFFFFF8, 2), 8u);
  // The index times 8 is 2^32 + 8, which is cut to 8 before it is added to 0x10.
  EXPECT_EQ(dumpRegisterAddress(0x10, (std::uint64_t{1} << 29) + 1), 0x18u);
}

}  // namespace
}  // namespace krlog
