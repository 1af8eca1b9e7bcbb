#include "sealcheck/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sealcheck/temp_dir_for_test.h"

namespace krlog::sealcheck {
namespace {

TEST(ReadWholeFile, ReadsTheExactBytes) {
  TempDir dir;
  const std::string content("line one\n\0line two\n", 19);
  const FileBytes file = readWholeFile(dir.write("t", content).c_str(), 1024);
  ASSERT_EQ(file.refusal, Refusal::none);
  EXPECT_EQ(bytesText(file.bytes()), content);
}

TEST(ReadWholeFile, RefusesFilesItCannotOrMustNotRead) {
  TempDir dir;
  EXPECT_EQ(readWholeFile(dir.file("absent").c_str(), 1024).refusal, Refusal::fileMissing);
  EXPECT_EQ(readWholeFile(dir.file("").c_str(), 1024).refusal, Refusal::fileUnreadable);

  const std::string exact = dir.write("exact", std::string(100, 'x'));
  EXPECT_EQ(readWholeFile(exact.c_str(), 100).refusal, Refusal::none);
  const FileBytes tooLarge = readWholeFile(exact.c_str(), 99);
  EXPECT_EQ(tooLarge.refusal, Refusal::fileTooLarge);
  EXPECT_EQ(tooLarge.buffer.data(), nullptr);
}

// Files whose size is not known up front (pipes, character devices) are read
// until the bound and then refused.
TEST(ReadWholeFile, BoundsFilesOfUnknownSize) {
  const FileBytes endless = readWholeFile("/dev/zero", 200000);
  EXPECT_EQ(endless.refusal, Refusal::fileTooLarge);
  const FileBytes empty = readWholeFile("/dev/null", 200000);
  EXPECT_EQ(empty.refusal, Refusal::none);
  EXPECT_EQ(empty.size, 0u);
}

TEST(WriteAll, WritesEveryByteAndReportsFailure) {
  TempDir dir;
  const std::string big(3 << 20, 'r');
  {
    UniqueFd fd(::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd.valid());
    EXPECT_EQ(writeAll(fd.get(), textBytes(big)), 0);
  }
  EXPECT_EQ(TempDir::read(dir.file("out")), big);

  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.valid());
  EXPECT_EQ(writeAll(full.get(), textBytes("x")), ENOSPC);
}

}  // namespace
}  // namespace krlog::sealcheck
