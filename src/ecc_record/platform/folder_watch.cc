/*
 * Reduces inotify events to whether anything happened: the queue is emptied, but the events in it
 * are never parsed. While the watch works, changed() and waitForChange() both answer from drain();
 * after degrade() they answer from assumeChange(), paced by lastAssumed_. Degrading also closes
 * the descriptor, so degraded_ is checked before each use of it.
 */
#include "ecc_record/platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <thread>

namespace krlog::ecc_record {
namespace {

// IN_ONLYDIR makes adding the watch fail on anything but a folder, which degrades the watch.
// Without IN_MODIFY, a write to a log folder's file shows only once the file is closed.
constexpr std::uint32_t kLogFolderEvents = IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE | IN_ONLYDIR;
constexpr std::uint32_t kEventFolderEvents = kLogFolderEvents | IN_MODIFY;
// Reads of the queue per look; a queue still full after them counts as a
// change all the same, and the rest is taken at the next look.
constexpr int kReadsPerDrain = 64;

// Milliseconds for poll(2), rounded up so that a wait never ends early.
int pollTimeout(FolderWatch::Clock::duration left) {
  // With 0.2 ms left this gives 1; rounding down would give 0, and the wait would spin on poll
  // until the deadline.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  if (milliseconds <= 0) return 0;
  return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

}  // namespace

FolderWatch::FolderWatch() : inotify_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), lastAssumed_(Clock::now()) {
  if (!inotify_.valid()) degrade();
}

void FolderWatch::watchLogFolder(int folder) { watch(folder, kLogFolderEvents); }

void FolderWatch::watchEventFolder(int folder) { watch(folder, kEventFolderEvents); }

void FolderWatch::watch(int folder, std::uint32_t events) {
  if (degraded_) return;
  const std::string path = "/proc/self/fd/" + std::to_string(folder);
  if (folder < 0 || ::inotify_add_watch(inotify_.get(), path.c_str(), events) < 0) degrade();
}

void FolderWatch::degrade() {
  degraded_ = true;
  inotify_.reset();
}

FolderChange FolderWatch::assumeChange() {
  const Clock::time_point now = Clock::now();
  if (now - lastAssumed_ < kRelookWithoutWatch) return FolderChange::none;
  lastAssumed_ = now;
  return FolderChange::assumed;
}

bool FolderWatch::drain() {
  // A read fails with EINVAL when the next event does not fit; the longest needs 16 + 255 + 1 =
  // 272 bytes.
  alignas(inotify_event) char buffer[4096];
  bool any = false;
  for (int reads = 0; reads < kReadsPerDrain; ++reads) {
    const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
    if (got > 0) {
      any = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return any;
    } else {
      degrade();  // the queue cannot be read: nothing it says can be trusted
      return any;
    }
  }
  return true;
}

FolderChange FolderWatch::changed() {
  // A drain that degrades the watch before reading anything falls through to assumeChange() in the
  // same call.
  if (!degraded_ && drain()) return FolderChange::seen;
  return degraded_ ? assumeChange() : FolderChange::none;
}

FolderChange FolderWatch::waitForChange(Clock::time_point deadline) {
  while (!degraded_) {
    // Draining comes before the deadline check, so a change already queued is reported even when
    // the deadline has passed.
    if (drain()) return FolderChange::seen;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return FolderChange::none;
    pollfd ready{inotify_.get(), POLLIN, 0};
    // Timeout, event and interruption all lead back to the top, where drain() and the clock
    // decide; only a real poll error leaves the loop.
    if (::poll(&ready, 1, pollTimeout(deadline - now)) < 0 && errno != EINTR) degrade();
  }
  // Also reached when the watch degrades in mid-wait. With the last assumed change at 0 s, a
  // deadline of 0.1 s gives none at 0.1 s, and one of 20 s gives assumed at 1 s.
  const Clock::time_point relook = lastAssumed_ + kRelookWithoutWatch;
  if (relook > deadline) {
    std::this_thread::sleep_until(deadline);
    return FolderChange::none;
  }
  std::this_thread::sleep_until(relook);
  return assumeChange();
}

}  // namespace krlog::ecc_record
