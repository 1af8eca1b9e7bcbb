#include "ecc_summary/backward_line_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"

namespace krlog::ecc_summary {
namespace {

std::vector<std::string> readBackwards(const std::string& path, std::size_t blockSize) {
  std::optional<BackwardLineReader> reader;
  EXPECT_EQ(BackwardLineReader::open(path, reader, blockSize), OpenStatus::opened);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader->next(line)) lines.emplace_back(line);
  EXPECT_FALSE(reader->failed());
  return lines;
}

TEST(BackwardLineReader, HandsOutLinesLastFirstAcrossBlocks) {
  const std::string longLine(50, 'x');
  const struct {
    std::string content;
    std::vector<std::string> lastFirst;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      // Only the newline goes: a last line without one keeps its last character.
      {"a,12\nb,34", {"b,34", "a,12"}},
      {"a,12\nb,34\n", {"b,34", "a,12"}},
      {"a\n\nb\n\n", {"", "b", "", "a"}},
      {"a\r\nb\r\n", {"b\r", "a\r"}},
      {longLine + "\n" + "mid\n" + longLine + "y", {longLine + "y", "mid", longLine}},
  };
  for (const auto& c : cases) {
    testing::TempFolder dir;
    const std::string path = dir.write("log.csv", c.content);
    for (std::size_t blockSize : {1, 2, 3, 7, 64, 1 << 20}) {
      EXPECT_EQ(readBackwards(path, blockSize), c.lastFirst) << ::testing::PrintToString(c.content) << " block "
                                                             << blockSize;
    }
  }
}

// A line far longer than a block: read in time that grows with the file and
// held in a buffer the size of the line, not rebuilt block after block.
TEST(BackwardLineReader, ALongLineIsReadOnceIntoABufferOfItsSize) {
  constexpr std::size_t kBlock = 16;
  const std::string longLine(std::size_t{4} << 20, '\0');
  const std::string tail = "a,1\nb,2\n";
  testing::TempFolder dir;
  const std::string path = dir.write("log.csv", "first\n" + longLine + "\n" + tail);

  std::optional<BackwardLineReader> reader;
  ASSERT_EQ(BackwardLineReader::open(path, reader, kBlock), OpenStatus::opened);
  std::vector<std::size_t> sizes;
  std::size_t largestBuffer = 0;
  std::string_view line;
  while (reader->next(line)) {
    sizes.push_back(line.size());
    largestBuffer = std::max(largestBuffer, reader->bufferSize());
  }
  EXPECT_FALSE(reader->failed());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, longLine.size(), 5}));
  EXPECT_LE(largestBuffer, longLine.size() + 1 + 2 * kBlock);
}

// With a floor of separators, a long line that cannot be a row is handed out
// empty and never held; one that can is handed out whole.
TEST(BackwardLineReader, ALongLineWithoutEnoughSeparatorsIsNotHeld) {
  constexpr std::size_t kBlock = 16;
  const std::string noRow = std::string(1 << 20, '\0') + ",,";
  const std::string row = "x,y,z," + std::string(1000, 'v');
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "first line of the file" : "after a line");
    testing::TempFolder dir;
    const std::string path = dir.write("log.csv", (atStart ? "" : "head\n") + noRow + "\n" + row + "\n" + "a,b\n");
    std::optional<BackwardLineReader> reader;
    ASSERT_EQ(BackwardLineReader::open(path, reader, kBlock), OpenStatus::opened);
    reader->setSeparatorFloor(',', 3);
    std::vector<std::string> lines;
    std::size_t largestBuffer = 0;
    std::string_view line;
    while (reader->next(line)) {
      lines.emplace_back(line);
      largestBuffer = std::max(largestBuffer, reader->bufferSize());
    }
    std::vector<std::string> expected = {"a,b", row, ""};
    if (!atStart) expected.push_back("head");
    EXPECT_EQ(lines, expected);
    EXPECT_LE(largestBuffer, row.size() + 1 + 2 * kBlock);
  }
}

TEST(BackwardLineReader, TellsMissingFromUnreadable) {
  testing::TempFolder dir;
  std::optional<BackwardLineReader> reader;
  EXPECT_EQ(BackwardLineReader::open(dir.path() + "/absent.csv", reader), OpenStatus::missing);
  EXPECT_EQ(BackwardLineReader::open(dir.path(), reader), OpenStatus::unreadable);
  EXPECT_FALSE(reader);
}

// The log is cut short between the open, which took its size, and the reads:
// the reader stops and says the read failed rather than handing out lines it
// never read.
TEST(BackwardLineReader, ALogCutShortAfterTheOpenFailsTheRead) {
  testing::TempFolder dir;
  const std::string path = dir.write("log.csv", "a,1\nb,2\nc,3\n");
  std::optional<BackwardLineReader> reader;
  ASSERT_EQ(BackwardLineReader::open(path, reader, 4), OpenStatus::opened);
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  std::string_view line;
  EXPECT_FALSE(reader->next(line));
  EXPECT_TRUE(reader->failed());
}

}  // namespace
}  // namespace krlog::ecc_summary
