#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <string_view>

#include "ecc_record/scan/ecc_thresholds.h"
#include "ecc_record/scan/error_location.h"
#include "ecc_record/scan/leaky_bucket.h"
#include "ecc_record/scan/scan_journal.h"

namespace krlog::ecc_record {

// The scan's buckets, kept in the file "buckets" of its account folder:
//   krlog-ecc-buckets 1
//   applied EVENT CSV OFFSET          the last append whose error was counted
//   bucket CSV UNIT BLK POS ADR SYND WINDOW LEVEL TIME ARMED
// one bucket a line; every text word is written with "%XX" for a blank, a
// control character, a byte past ASCII and "%" itself, and "-" when empty.
struct BucketState {
  std::string applied;  // appliedMark() of the last append counted, or ""
  std::map<LocationKey, LeakyBucket> buckets;
};

inline constexpr const char* kBucketFileName = "buckets";
inline constexpr std::size_t kMaxBuckets = 4096;
// Largest file read: kMaxBuckets lines of the longest names, and more.
inline constexpr std::size_t kBucketFileCapacity = std::size_t{8} << 20;

// Names one append of the scan (its event, CSV file and offset): an event
// recorded once more later is another append.
std::string appliedMark(const ScanJournal& journal);

std::string formatBucketState(const BucketState& state);

// The state in `content`. A line that does not read whole is left out;
// content that does not begin with the first line gives an empty state.
BucketState parseBucketState(std::string_view content);

// Keeps the state bounded: forgets the buckets that have drained empty by
// `now` (the time of the error just counted, if it has one), those of fault
// types without a threshold or of files of no unit log, then, past
// kMaxBuckets, the buckets whose last error is oldest. The time of the
// error just counted, not the newest time of all buckets, so that one event
// with a stamp far ahead cannot make every other bucket look drained from
// then on.
void forgetDrained(BucketState& state, const ThresholdTable& thresholds, std::optional<std::int64_t> now);

}  // namespace krlog::ecc_record
