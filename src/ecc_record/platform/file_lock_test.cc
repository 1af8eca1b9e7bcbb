/*
 * Checks lockBy with two separately opened descriptors of one temporary file, taking it through
 * shared, refused and freed locks in turn.
 */
#include "ecc_record/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/unique_fd.h"

namespace krlog::ecc_record {
namespace {

// Two descriptions of one file lock against each other as two processes'
// would: the second waits until the deadline, then gives up.
TEST(FileLock, WaitsUntilTheDeadlineForALockHeldElsewhere) {
  char path[] = "/tmp/krlog-lock-XXXXXX";
  const UniqueFd holder(::mkstemp(path));
  ASSERT_TRUE(holder.valid());
  const UniqueFd waiter(::open(path, O_RDONLY | O_CLOEXEC));
  ::unlink(path);
  ASSERT_TRUE(waiter.valid());

  ASSERT_TRUE(lockBy(holder.get(), LOCK_SH, lockDeadlineAfter(std::chrono::seconds(0))));
  // Shared locks coexist, so one try is enough.
  EXPECT_TRUE(lockBy(waiter.get(), LOCK_SH, lockDeadlineAfter(std::chrono::seconds(0))));
  // Leaves the holder's shared lock as the only obstacle to the exclusive one.
  ASSERT_EQ(::flock(waiter.get(), LOCK_UN), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(lockBy(waiter.get(), LOCK_EX, lockDeadlineAfter(std::chrono::milliseconds(200))));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The deadline is set after start is taken, so giving up cannot come sooner; the upper bound is
  // loose to allow for a slow machine.
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_FALSE(lockBy(waiter.get(), LOCK_EX, lockDeadlineAfter(-std::chrono::seconds(1))));

  ASSERT_EQ(::flock(holder.get(), LOCK_UN), 0);
  EXPECT_TRUE(lockBy(waiter.get(), LOCK_EX, lockDeadlineAfter(std::chrono::seconds(0))));
}

}  // namespace
}  // namespace krlog::ecc_record
