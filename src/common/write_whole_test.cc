#include "common/write_whole.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "common/unique_fd.h"

namespace krlog {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    read = UniqueFd(ends[0]);
    write = UniqueFd(ends[1]);
  }
};

// More than a pipe holds and more than one piece: the writer must go on after
// every short write until the reader has it all.
TEST(WriteWhole, WritesEverythingThroughShortWrites) {
  Pipe pipe;
  std::string text(3 << 20, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] {
    char piece[4096];
    for (ssize_t n; (n = ::read(pipe.read.get(), piece, sizeof piece)) > 0;) received.append(piece, n);
  });
  const Status written = writeWhole(pipe.write.get(), text);
  pipe.write.reset();
  reader.join();
  ASSERT_TRUE(written.ok()) << written.failure().text();
  EXPECT_EQ(received, text);
}

TEST(WriteWhole, EndsWithTheErrnoOfAFailedWrite) {
  struct Case {
    const char* what;
    int sysError;
  };
  // A device that is always full, a pipe nobody reads, a descriptor not open.
  ::signal(SIGPIPE, SIG_IGN);
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.valid());
  Pipe closed;
  closed.read.reset();
  const std::pair<int, Case> cases[] = {
      {full.get(), {"/dev/full", ENOSPC}}, {closed.write.get(), {"broken pipe", EPIPE}}, {-1, {"no file", EBADF}}};
  for (const auto& [fd, expected] : cases) {
    const Status written = writeWhole(fd, std::string_view("x"));
    ASSERT_FALSE(written.ok()) << expected.what;
    EXPECT_EQ(written.failure().sysError, expected.sysError) << expected.what;
    EXPECT_EQ(written.failure().context, "write");
  }
  EXPECT_TRUE(writeWhole(-1, std::string_view()).ok()) << "nothing to write is no write";
}

}  // namespace
}  // namespace krlog
