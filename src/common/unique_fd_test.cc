#include "common/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace krlog {
namespace {

TEST(UniqueFd, CloseSaysWhetherTheDescriptorClosed) {
  UniqueFd empty;
  EXPECT_TRUE(empty.close().ok());
  UniqueFd open(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int number = open.get();
  EXPECT_TRUE(open.close().ok());
  EXPECT_FALSE(open.valid());
  // The number is no longer ours: closing it again is refused by the system.
  UniqueFd stale(number);
  const Status again = stale.close();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.failure().sysError, EBADF);
  EXPECT_EQ(again.failure().text(), std::string("close: ") + std::strerror(EBADF));
}

}  // namespace
}  // namespace krlog
