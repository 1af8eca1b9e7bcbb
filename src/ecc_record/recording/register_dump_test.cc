#include "ecc_record/recording/register_dump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>

#include "common/little_endian.h"
#include "common/testing/temp_folder.h"

namespace krlog::ecc_record {
namespace {

std::string littleEndianBytes(std::uint64_t v, std::size_t width) {
  std::string out;
  appendLittleEndian(out, v, width);
  return out;
}
std::string le32(std::uint32_t v) { return littleEndianBytes(v, 4); }
std::string le64(std::uint64_t v) { return littleEndianBytes(v, 8); }

// Table bytes: count, then (start, length) pairs.
std::string table(std::int32_t count, std::initializer_list<std::pair<std::uint32_t, std::int32_t>> entries) {
  std::string out = le32(static_cast<std::uint32_t>(count));
  for (auto [start, length] : entries) out += le32(start) + le32(static_cast<std::uint32_t>(length));
  return out;
}

ByteReader memoryReader(const std::string& bytes, std::size_t& at) {
  return [&bytes, &at](unsigned char* out, std::size_t size) {
    const std::size_t n = std::min(size, bytes.size() - at);
    std::memcpy(out, bytes.data() + at, n);
    at += n;
    return n;
  };
}

struct Parsed {
  RecorderDump dump;
  MessageList messages;
};

Parsed parse(const std::string& tableBytes, const std::string& dataBytes) {
  std::size_t tableAt = 0;
  Parsed parsed;
  parsed.dump = parseDump(memoryReader(tableBytes, tableAt), dataBytes, "X/MCU_AT1.dat", parsed.messages);
  return parsed;
}

TEST(RegisterDump, ValuesAreLittleEndianAndBytesMostSignificantFirst) {
  Parsed p = parse(table(1, {{0x805510A0, 8}}), le64(0x0102030405060708));
  MessageList messages;
  const RegisterValue value = get_data(p.dump, 0x805510A0, messages);
  EXPECT_EQ(value.byte(0), 0x01);
  EXPECT_EQ(value.byte(7), 0x08);
  EXPECT_TRUE(messages.empty());
}

TEST(RegisterDump, BlockLengthsWrapAndFirstReadWins) {
  // 12 bytes hold one word, 4 bytes none; the last block wraps past 0 and
  // repeats an address of the first block, which keeps its value.
  Parsed p = parse(table(4, {{0x100, 12}, {0x200, 4}, {0xFFFFFFF8, 16}, {0x100, 8}}),
                   le64(1) + le64(2) + le64(3) + le64(4));
  MessageList messages;
  EXPECT_EQ(get_data(p.dump, 0x100, messages).word, 1u);
  EXPECT_EQ(get_data(p.dump, 0xFFFFFFF8, messages).word, 2u);
  EXPECT_EQ(get_data(p.dump, 0x0, messages).word, 3u);
  EXPECT_EQ(p.dump.wordCount(), 4u);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(get_data(p.dump, 0x108, messages).word, ~std::uint64_t{0});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].channel, Channel::standardError);
  EXPECT_EQ(messages[0].text, "Error: get_data() Invalid address(0x00000108).\n");
}

TEST(RegisterDump, ShortTableKeepsWhatWasRead) {
  Parsed p = parse(table(3, {{0x10, 8}, {0x20, 8}}) + "\x01\x02\x03", le64(7) + le64(8));
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].channel, Channel::standardOutput);
  EXPECT_EQ(p.messages[0].text, "!!Err TABLE_NUMBER : 3  > ADDR_NUMBER:2!!\n");
  EXPECT_EQ(p.dump.wordCount(), 2u);
}

TEST(RegisterDump, ShortDataNotedForEveryBlockThatNeedsIt) {
  // The second block gets one whole word and a cut one; the third gets none.
  Parsed p = parse(table(3, {{0x10, 8}, {0x20, 16}, {0x30, 8}}), le64(7) + le64(8) + "\x09\x09\x09");
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].text, "!!Err X/MCU_AT1.dat filesize is too small!!\n");
  EXPECT_EQ(p.messages[0].repeat, 2u);
  EXPECT_EQ(p.dump.wordCount(), 2u);
}

// A table that promises a million blocks to an empty data file: the note is
// kept once with its count, not a million times over.
TEST(RegisterDump, NotesOfMissingDataAreCountedNotCollected) {
  constexpr std::int32_t kBlocks = 1'000'000;
  std::string bytes = table(kBlocks, {});
  for (std::int32_t i = 0; i < kBlocks; ++i) bytes += le32(0x1000) + le32(8);
  Parsed p = parse(bytes + le32(0x2000) + "\x08", "");
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].repeat, static_cast<std::size_t>(kBlocks));
  EXPECT_EQ(p.dump.wordCount(), 0u);
}

TEST(RegisterDump, DegenerateTablesGiveEmptyDumps) {
  for (const std::string& tableBytes : {std::string(), std::string("\x05\x00", 2), table(0, {}), table(-4, {})}) {
    Parsed p = parse(tableBytes, le64(1));
    EXPECT_EQ(p.dump.wordCount(), 0u);
    EXPECT_TRUE(p.messages.empty());
  }
}

// The data file shrinks after the dump was laid out from its size: the
// registers it no longer holds read as missing (noted, all ones), never as
// bytes past its end.
TEST(RegisterDump, ADataFileThatShrinksAfterLoadingLacksItsLostRegisters) {
  char folder[] = "/tmp/recorder-dump-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string base = std::string(folder) + "/MCU_AT1";
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  };
  write(base + ".tbl", table(1, {{0x1000, 16}}));
  write(base + ".dat", le64(0x1111) + le64(0x2222));

  RecorderDump dump;
  MessageList messages;
  const Status status = loadDump(AT_FDCWD, base, base, dump, messages);
  ASSERT_EQ(::truncate((base + ".dat").c_str(), 8), 0);
  const RegisterValue first = get_data(dump, 0x1000, messages);
  const RegisterValue second = get_data(dump, 0x1008, messages);
  ::unlink((base + ".tbl").c_str());
  ::unlink((base + ".dat").c_str());
  ::rmdir(folder);

  ASSERT_FALSE(status.failed());
  EXPECT_EQ(first.word, 0x1111u);
  EXPECT_EQ(second.word, kMissingRegister.word);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error: get_data() Invalid address(0x00001008).\n");
}

// Puts the MCU_AT1 dump (one register, 0x1000 = 0x1111) in the folder: each
// file a regular one, a special kind of entry, or absent.
void placeDumpFiles(testing::TempFolder& folder, std::optional<testing::TempFolder::Kind> tableKind,
                    std::optional<testing::TempFolder::Kind> dataKind, bool tableAbsent = false,
                    bool dataAbsent = false) {
  for (const auto& [name, kind, absent, bytes] :
       {std::tuple{"MCU_AT1.tbl", tableKind, tableAbsent, table(1, {{0x1000, 8}})},
        std::tuple{"MCU_AT1.dat", dataKind, dataAbsent, le64(0x1111)}}) {
    if (absent) continue;
    if (kind) {
      folder.put(name, *kind);
    } else {
      folder.write(name, bytes);
    }
  }
}

// Only regular files are read: a folder, FIFO or link in the place of either
// file cannot be opened, and nothing waits on a FIFO. (Devices: end to end.)
TEST(RegisterDump, OnlyRegularFilesAreLoaded) {
  using Kind = testing::TempFolder::Kind;
  const struct {
    const char* name;
    std::optional<Kind> table;  // none: a regular file
    std::optional<Kind> data;
    const char* failing;  // the file named in the message; empty: loaded
  } cases[] = {
      {"regular files", {}, {}, ""},
      {"folder table", Kind::folder, {}, "MCU_AT1.tbl"},
      {"FIFO table", Kind::fifo, {}, "MCU_AT1.tbl"},
      {"linked table", Kind::linkToAFile, {}, "MCU_AT1.tbl"},
      {"folder data", {}, Kind::folder, "MCU_AT1.dat"},
      {"FIFO data", {}, Kind::fifo, "MCU_AT1.dat"},
      {"linked data", {}, Kind::linkToAFile, "MCU_AT1.dat"},
      {"both FIFOs", Kind::fifo, Kind::fifo, "MCU_AT1.tbl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    placeDumpFiles(folder, c.table, c.data);
    RecorderDump dump;
    MessageList messages;
    const Status status = loadDump(folder.fd(), "MCU_AT1", "E/MCU_AT1", dump, messages);
    if (*c.failing == '\0') {
      ASSERT_FALSE(status.failed());
      EXPECT_EQ(dump.find(0x1000), 0x1111u);
      continue;
    }
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.message().text, std::string("Error: cannot open file(E/") + c.failing + ")\n");
  }
}

// A file that is not in the folder at all is told apart from one that
// cannot be opened, for the one the message names: the scan waits for the
// former, as the event may still be being unpacked.
TEST(RegisterDump, ToldWhenTheNamedFileIsMissing) {
  using Kind = testing::TempFolder::Kind;
  const struct {
    const char* name;
    std::optional<Kind> table;  // none: a regular file
    std::optional<Kind> data;
    bool tableAbsent;
    bool dataAbsent;
    const char* failing;
    bool missing;
  } cases[] = {
      {"table absent", {}, {}, true, false, "MCU_AT1.tbl", true},
      {"data absent", {}, {}, false, true, "MCU_AT1.dat", true},
      {"both absent", {}, {}, true, true, "MCU_AT1.tbl", true},
      {"table a link, data absent", Kind::linkToAFile, {}, false, true, "MCU_AT1.tbl", false},
      {"table absent, data a folder", {}, Kind::folder, true, false, "MCU_AT1.tbl", true},
      {"table present, data a link", {}, Kind::linkToAFile, false, false, "MCU_AT1.dat", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    placeDumpFiles(folder, c.table, c.data, c.tableAbsent, c.dataAbsent);
    RecorderDump dump;
    MessageList messages;
    bool missing = !c.missing;
    const Status status = loadDump(folder.fd(), "MCU_AT1", "E/MCU_AT1", dump, messages, &missing);
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.message().text, std::string("Error: cannot open file(E/") + c.failing + ")\n");
    EXPECT_EQ(missing, c.missing);
  }
}

}  // namespace
}  // namespace krlog::ecc_record
