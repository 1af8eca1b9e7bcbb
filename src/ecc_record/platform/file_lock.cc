/*
 * Takes an flock lock by polling, since a blocking flock call has no time limit.
 */
#include "ecc_record/platform/file_lock.h"

#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace krlog::ecc_record {

bool lockBy(int fd, int operation, LockDeadline deadline) {
  constexpr timespec kPause{0, 10'000'000};  // 10 ms between tries
  while (true) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // Checked only after a failed try, so even an expired deadline gets one attempt.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    ::nanosleep(&kPause, nullptr);
  }
}

}  // namespace krlog::ecc_record
