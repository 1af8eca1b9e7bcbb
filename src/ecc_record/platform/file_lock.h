#pragma once

#include <chrono>

namespace krlog::ecc_record {

using LockDeadline = std::chrono::steady_clock::time_point;

// How long a run waits, in all, for the locks of the CSV files it appends
// to: another recorder holds one only for the few writes of a row, and a
// reader of the file (which anyone may open) must not hold the run up for
// longer.
inline constexpr std::chrono::seconds kCsvLockWait{10};
// How long a scan waits for the scan that holds the scan's lock.
inline constexpr std::chrono::seconds kScanLockWait{120};

inline LockDeadline lockDeadlineAfter(std::chrono::steady_clock::duration wait) {
  return std::chrono::steady_clock::now() + wait;
}

// Takes the advisory lock `operation` (LOCK_EX or LOCK_SH) on the open file,
// trying again until `deadline`; a deadline already past gives one try.
// False when the lock was still held by another at the deadline, or flock
// failed.
bool lockBy(int fd, int operation, LockDeadline deadline);

}  // namespace krlog::ecc_record
