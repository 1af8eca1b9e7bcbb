#pragma once

#include <cstdint>
#include <optional>

#include "ecc_record/scan/ecc_thresholds.h"

namespace krlog::ecc_record {

// The error level of one location. Each error adds one; the level drains at
// count / window errors a second of event time, so a location stays below
// its threshold as long as its errors come no faster than `count` within
// `window`. Kept as level × window (an exact integer: an error adds
// `window`, a second drains `count`), together with the window it was kept
// under.
struct LeakyBucket {
  std::uint32_t windowSeconds = 0;
  std::uint64_t scaledLevel = 0;
  std::int64_t lastTime = 0;  // event time of the newest error counted
  bool armed = true;          // a crossing now warns
  friend bool operator==(const LeakyBucket&, const LeakyBucket&) = default;
};

// How far past the host's clock an event may be dated and still be judged
// by its own time: a day, for a card's clock may keep local time and may run
// apart from the host's.
inline constexpr std::int64_t kClockMarginSeconds = 86400;

// Whether `time` lies more than kClockMarginSeconds past `now`, the host's
// clock.
bool pastClockMargin(std::int64_t time, std::int64_t now);

// The time an error is judged by: its event time, or `now` when that lies
// past the clock's margin. A date that has not come yet cannot be weighed
// against the others: taken as it is, it would hold its bucket's time ahead
// of every later error, which then drains nothing, and the location, once
// crossed, would never warn again. No event time stays none.
std::optional<std::int64_t> judgedTime(std::optional<std::int64_t> eventTime, std::int64_t now);

// A new bucket for a location whose first error happened at `eventTime`.
LeakyBucket startBucket(std::optional<std::int64_t> eventTime);

// Counts one error at `eventTime` and tells whether it crossed the
// threshold: the level, in whole errors (rounded up), reached `count` while
// the bucket was armed. So `count` errors warn when they come within
// window / count of each other, and errors that keep coming faster than
// `count` a window warn sooner or later. A crossing disarms the bucket; an
// error that leaves the level below `count` again (it has drained back
// below the threshold), or a bucket that has drained empty, arms it again.
// An error older than the newest counted, or without a time, drains
// nothing. The level is held at no more than twice the count, so a location
// quiet for two windows is armed again whatever came before.
bool countError(LeakyBucket& bucket, const Threshold& threshold, std::optional<std::int64_t> eventTime);

// Whether the bucket has drained empty by `now`: it then holds nothing that
// a new bucket would not (a drained bucket is armed again) and can be
// forgotten.
bool drainedBy(const LeakyBucket& bucket, const Threshold& threshold, std::int64_t now);

}  // namespace krlog::ecc_record
