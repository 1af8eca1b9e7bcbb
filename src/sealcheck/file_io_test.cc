/*
 * Tests the two file readers, first where they must agree and then where they differ. The shared
 * cases take the reader as a function pointer parameter and run once for each. After that,
 * readWholeFile is given character devices to show that its limit holds without a known size, and
 * readRegularFile is given FIFOs, a socket and devices, which it has to refuse without waiting.
 */
#include "sealcheck/file_io.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.h"
#include "common/write_whole.h"

namespace krlog::sealcheck {
namespace {

using FileReader = FileRead (*)(const char* path, std::size_t limit);

// What both readers do with regular files, links to them and folders.
class ReadFileTest : public ::testing::TestWithParam<FileReader> {};

TEST_P(ReadFileTest, ReadsTheExactBytesAlsoThroughALink) {
  testing::TempFolder dir;
  // The explicit length keeps the zero byte in the middle, where a C string would end: 9 + 1 + 9 =
  // 19.
  const std::string content("line one\n\0line two\n", 19);
  const std::string target = dir.write("t", content);
  ASSERT_EQ(::symlink(target.c_str(), dir.pathOf("link").c_str()), 0);
  for (const std::string& path : {target, dir.pathOf("link")}) {
    const FileRead file = GetParam()(path.c_str(), 1024);
    ASSERT_TRUE(file.ok()) << path;
    EXPECT_EQ(bytesText(file.value().bytes()), content) << path;
  }
}

TEST_P(ReadFileTest, RefusesFilesItCannotOrMustNotRead) {
  testing::TempFolder dir;
  EXPECT_EQ(GetParam()(dir.pathOf("absent").c_str(), 1024).failure().refusal, Refusal::fileMissing);
  // Opening a folder read-only succeeds on Linux, so readWholeFile has to notice it from fstat and
  // supply EISDIR itself.
  const FileRead folder = GetParam()(dir.pathOf("").c_str(), 1024);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.failure().refusal, Refusal::fileUnreadable);
  EXPECT_EQ(folder.failure().sysError, EISDIR);

  const std::string exact = dir.write("exact", std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
  EXPECT_TRUE(GetParam()(exact.c_str(), 100).ok());
  const FileRead tooLarge = GetParam()(exact.c_str(), 99);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.failure().refusal, Refusal::fileTooLarge);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadFileTest, ::testing::Values(&readWholeFile, &readRegularFile),
                         [](const ::testing::TestParamInfo<FileReader>& reader) {
                           // Test names then end in the reader's name instead of an index.
                           return reader.param == &readWholeFile ? "WholeFile" : "RegularFile";
                         });

// Files whose size is not known up front (pipes, character devices) are read
// until the bound and then refused.
TEST(ReadWholeFile, BoundsFilesOfUnknownSize) {
  // With 4 KiB pages the buffer grows from 65536 to 131072 and then to 200704 bytes, but reading
  // stops at 200001, one past the limit.
  const FileRead endless = readWholeFile("/dev/zero", 200000);
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ(endless.failure().refusal, Refusal::fileTooLarge);
  // The first read reports the end, and a file without bytes is a success of size 0, not a
  // refusal.
  const FileRead empty = readWholeFile("/dev/null", 200000);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value().size, 0u);
}

// A socket file, bound and listening while it is read.
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and its last byte is left out of the copy, so the path stays
    // terminated even when it is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind creates the socket file. The chain stops at the first call that fails, and the test
    // asks bound() before relying on the file.
    bound_ = fd_.valid() && ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(fd_.get(), 1) == 0;
  }
  bool bound() const { return bound_; }

 private:
  UniqueFd fd_;
  bool bound_ = false;
};

// A FIFO without a writer would hold an ordinary open for ever, one with a
// writer and /dev/zero would feed it: each is refused at once, unread.
TEST(ReadRegularFile, RefusesAnythingButARegularFileAtOnce) {
  testing::TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.pathOf("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.pathOf("fed_fifo").c_str(), 0600), 0);
  // The reader has to be opened first: a non-blocking open for writing fails with ENXIO while no
  // one has the FIFO open for reading. O_NONBLOCK also keeps this open from waiting for a writer.
  UniqueFd fedReader(::open(dir.pathOf("fed_fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  UniqueFd fedWriter(::open(dir.pathOf("fed_fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(fedWriter.valid());
  // These bytes stay in the FIFO, so a reader that opened it would find data instead of waiting.
  ASSERT_TRUE(writeWhole(fedWriter.get(), std::string_view("EIG0001\n")).ok());
  // Links are followed, so the refusal has to rest on what the link leads to.
  ASSERT_EQ(::symlink(dir.pathOf("fifo").c_str(), dir.pathOf("link_to_fifo").c_str()), 0);
  const BoundSocket socket(dir.pathOf("socket"));
  ASSERT_TRUE(socket.bound());

  for (const std::string& path : {dir.pathOf("fifo"), dir.pathOf("fed_fifo"), dir.pathOf("link_to_fifo"),
                                  dir.pathOf("socket"), std::string("/dev/zero"), std::string("/dev/null")}) {
    const FileRead file = readRegularFile(path.c_str(), 1 << 20);
    ASSERT_FALSE(file.ok()) << path;
    // The exact reason matters: /dev/zero read up to the limit would give fileTooLarge, and
    // /dev/null would succeed as empty.
    EXPECT_EQ(file.failure().refusal, Refusal::notRegularFile) << path;
  }
}

}  // namespace
}  // namespace krlog::sealcheck
