#pragma once

#include <chrono>
#include <cstdint>

#include "common/unique_fd.h"

namespace krlog::ecc_record {

// Without a working watch, a change is assumed once this long has passed
// since the last one was reported: whoever asks then looks again.
inline constexpr std::chrono::seconds kRelookWithoutWatch{1};

// What a watch reports about the folders it watches.
enum class FolderChange {
  none,     // nothing changed
  seen,     // an entry arrived or changed (or the kernel's queue overflowed)
  assumed,  // the watch does not work: look again, nothing is known
};

// Watches open folders for entries that arrive or change, through one
// inotify descriptor. A folder is watched through its descriptor
// (/proc/self/fd/N), so the watch holds the very folder that was opened,
// never whatever a path names later. When inotify cannot be had or a folder
// cannot be watched (no more instances or watches, no /proc), the watch
// degrades for good: it assumes a change each kRelookWithoutWatch instead of
// failing.
class FolderWatch {
 public:
  using Clock = std::chrono::steady_clock;

  FolderWatch();

  // The log folder: entries created, moved in, attributes changed, files
  // closed after writing.
  void watchLogFolder(int folder);
  // An event folder: the same, and writes into its files.
  void watchEventFolder(int folder);

  // Whether a watched folder changed since the last call or wait; takes the
  // kernel's queued events.
  FolderChange changed();

  // Waits until a watched folder changes or `deadline` passes (none then);
  // takes the queued events.
  FolderChange waitForChange(Clock::time_point deadline);

  // False once the watch has degraded to assuming changes.
  bool working() const { return !degraded_; }

 private:
  void watch(int folder, std::uint32_t events);
  bool drain();
  void degrade();
  FolderChange assumeChange();

  UniqueFd inotify_;
  bool degraded_ = false;
  Clock::time_point lastAssumed_;
};

}  // namespace krlog::ecc_record
