/*
 * Checks the reader's arguments word for word, then runs ordinary commands through ReaderPipe to
 * show that long output arrives whole, that close() empties the handle and that a silent command
 * simply reads as empty.
 */
#include "analysis/platform/reader_command.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::analysis {
namespace {

TEST(ReaderArgumentsTest, ProgramIdentifierTagAndPath) {
  EXPECT_EQ(readerArguments("/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt"),
            (std::vector<std::string>{"/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub", "0x4B523301",
                                      "BID_FILE", "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt"}));
}

// Reads until fread() gives 0, which stands for end of file and for an error alike; a read that
// fails early shows up as missing text in the comparison.
std::string readThrough(ReaderPipe& pipe, std::size_t chunk) {
  std::string text;
  std::string buffer(chunk, '\0');
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) text.append(buffer, 0, got);
  return text;
}

// Some 2.3 MB, more than the pipe and the stream buffer hold, read in pieces
// smaller and larger than a buffer.
TEST(ReaderPipeTest, OutputLargerThanItsBuffersArrivesWhole) {
  std::string expected;
  for (int number = 1; number <= 300000; ++number) expected += std::to_string(number) + "\n";
  // 3 << 20 is 3145728 bytes, more than the whole output, so a single fread() has to gather many
  // pipe reads.
  for (std::size_t chunk : {std::size_t{1000}, std::size_t{3} << 20}) {
    ReaderPipe pipe({"seq", "1", "300000"});
    ASSERT_TRUE(pipe);
    EXPECT_EQ(readThrough(pipe, chunk), expected) << "read in pieces of " << chunk;
    pipe.close();
    EXPECT_FALSE(pipe);
  }
}

TEST(ReaderPipeTest, CommandWithoutOutputReadsEmpty) {
  ReaderPipe pipe({"true"});
  ASSERT_TRUE(pipe);
  EXPECT_EQ(readThrough(pipe, 4096), "");
}

}  // namespace
}  // namespace krlog::analysis
