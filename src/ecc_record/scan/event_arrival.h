#pragma once

#include <chrono>
#include <cstddef>

namespace krlog::ecc_record {

using WallTime = std::chrono::system_clock::time_point;

// An event folder is still arriving while it, or an entry in it, changed
// (st_ctime, which tar cannot set back) less than this long ago, or changes
// in the future of the clock.
inline constexpr std::chrono::seconds kArrivalSettleTime{1};
// Entries of one event folder looked at; an unpacked event has a handful.
inline constexpr std::size_t kArrivalEntryLimit = 256;

struct Arrival {
  bool arriving = false;
  // When the folder stops arriving if nothing changes meanwhile.
  WallTime settlesAt;
};

// How the open event folder stands at wall-clock time `now`. Its entries are
// looked at through the folder's descriptor, never through a link; a folder
// that cannot be listed is judged by its own change time.
Arrival eventArrival(int folder, WallTime now);

}  // namespace krlog::ecc_record
