#include "ecc_summary/backward_line_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "ecc_summary/scratch_directory.h"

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
    fixture::ScratchDirectory dir;
    const std::string path = dir.write("log.csv", c.content);
    for (std::size_t blockSize : {1, 2, 3, 7, 64, 1 << 20}) {
      EXPECT_EQ(readBackwards(path, blockSize), c.lastFirst) << ::testing::PrintToString(c.content) << " block "
                                                             << blockSize;
    }
  }
}

TEST(BackwardLineReader, TellsMissingFromUnreadable) {
  fixture::ScratchDirectory dir;
  std::optional<BackwardLineReader> reader;
  EXPECT_EQ(BackwardLineReader::open(dir.path() + "/absent.csv", reader), OpenStatus::missing);
  EXPECT_EQ(BackwardLineReader::open(dir.path(), reader), OpenStatus::unreadable);
  EXPECT_FALSE(reader);
}

// The log is cut short between the open, which took its size, and the reads:
// the reader stops and says the read failed rather than handing out lines it
// never read.
TEST(BackwardLineReader, ALogCutShortAfterTheOpenFailsTheRead) {
  fixture::ScratchDirectory dir;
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
