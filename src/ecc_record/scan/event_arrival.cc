/*
 * Judges whether an event folder is still being written, from the newest change time of the folder
 * and its direct entries plus the settle time.
 */
#include "ecc_record/scan/event_arrival.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "ecc_record/platform/no_follow.h"

namespace krlog::ecc_record {
namespace {

WallTime changeTime(const struct stat& info) {
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(info.st_ctim.tv_sec) +
                                                                 std::chrono::nanoseconds(info.st_ctim.tv_nsec)));
}

bool isDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// The newest change time among the folder's entries, no later than `newest`
// when none is newer.
WallTime newestEntryChange(int folder, WallTime newest) {
  const FolderListing entries = listFolder(folder);
  if (!entries) return newest;
  std::size_t seen = 0;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (isDotEntry(entry->d_name)) continue;
    if (++seen > kArrivalEntryLimit) break;
    struct stat info {};
    // An entry that is gone again since it was listed fails the stat and is passed over.
    if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) newest = std::max(newest, changeTime(info));
  }
  return newest;
}

}  // namespace

Arrival eventArrival(int folder, WallTime now) {
  struct stat info {};
  // A folder that cannot be examined counts as settled.
  if (::fstat(folder, &info) != 0) return Arrival{false, now};
  const WallTime newest = newestEntryChange(folder, changeTime(info));
  const WallTime settlesAt = newest + kArrivalSettleTime;
  // With the newest change at 10.0 s the folder settles at 11.0 s: it is arriving at 10.9 s and no
  // longer at exactly 11.0 s.
  return Arrival{settlesAt > now, settlesAt};
}

}  // namespace krlog::ecc_record
