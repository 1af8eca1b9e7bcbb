#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ecc_record/decoding/status.h"
#include "ecc_record/scan/bucket_store.h"
#include "ecc_record/scan/ecc_thresholds.h"
#include "ecc_record/scan/error_location.h"
#include "ecc_record/scan/scan_journal.h"

namespace krlog::ecc_record {

// Where a warning goes: the system log, or a test's list.
using WarningSink = std::function<void(std::string_view text)>;

// The warning for a location that crossed `threshold`: card, unit, location,
// count and window.
std::string crossingWarning(const ErrorLocation& location, const Threshold& threshold);

// Counts each error the scan records into its location's bucket and warns
// once per crossing. Called for each append the scan has found whole in its
// CSV file, before the event is marked recorded:
//   1. an append already counted (the buckets name it as applied) is passed
//      over: a scan killed after counting and before marking counts nothing
//      twice;
//   2. otherwise its error is counted and the buckets, naming the append,
//      replace their file (temporary file, sync, rename);
//   3. then, if the count crossed the threshold, the warning is sent.
// A kill before 2 leaves the append to be counted by the next scan; a kill
// between 2 and 3 loses that one warning. A crossing thus gives at most one
// warning, and exactly one unless the scan is killed in that moment.
//
// `now` is the host's clock, read once when the scan begins: an error dated
// past it by more than kClockMarginSeconds is judged at `now`
// (judgedTime()), and a stored bucket whose time lies that far ahead (kept
// by a version that took such dates as they came, or before the host's
// clock was set back) is forgotten, so that no date to come can keep a
// location from warning.
class ThresholdWatch {
 public:
  // The buckets of the account folder `folder`, whose path messages name.
  ThresholdWatch(const ThresholdTable& thresholds, int folder, std::string folderPath, WarningSink warn,
                 std::int64_t now);

  Status count(const ScanJournal& journal);

  const BucketState& state() const { return state_; }

 private:
  const ThresholdTable& thresholds_;
  int folder_;
  std::string folderPath_;
  WarningSink warn_;
  std::int64_t now_;
  BucketState state_;
};

}  // namespace krlog::ecc_record
