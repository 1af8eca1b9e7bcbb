#include "ecc_record/scan/leaky_bucket.h"

#include <algorithm>
#include <cmath>

namespace krlog::ecc_record {
namespace {

// The level after draining from the bucket's last error to `now`.
std::uint64_t levelAt(const LeakyBucket& bucket, const Threshold& threshold, std::int64_t now) {
  if (now <= bucket.lastTime) return bucket.scaledLevel;
  const auto elapsed = static_cast<std::uint64_t>(now - bucket.lastTime);
  // The level never exceeds 2 × count × window: two windows drain it all.
  if (elapsed >= 2 * std::uint64_t{threshold.windowSeconds}) return 0;
  const std::uint64_t drained = elapsed * threshold.count;
  return bucket.scaledLevel > drained ? bucket.scaledLevel - drained : 0;
}

// A level kept under another window, for this one (rounded up).
void adoptWindow(LeakyBucket& bucket, const Threshold& threshold) {
  if (bucket.windowSeconds == threshold.windowSeconds) return;
  if (bucket.windowSeconds != 0) {
    const long double errors = static_cast<long double>(bucket.scaledLevel) / bucket.windowSeconds;
    bucket.scaledLevel = static_cast<std::uint64_t>(std::ceil(errors * threshold.windowSeconds));
  }
  bucket.windowSeconds = threshold.windowSeconds;
}

}  // namespace

bool pastClockMargin(std::int64_t time, std::int64_t now) { return time > now && time - now > kClockMarginSeconds; }

std::optional<std::int64_t> judgedTime(std::optional<std::int64_t> eventTime, std::int64_t now) {
  if (eventTime && pastClockMargin(*eventTime, now)) return now;
  return eventTime;
}

LeakyBucket startBucket(std::optional<std::int64_t> eventTime) {
  LeakyBucket bucket;
  bucket.lastTime = eventTime.value_or(0);
  return bucket;
}

bool countError(LeakyBucket& bucket, const Threshold& threshold, std::optional<std::int64_t> eventTime) {
  adoptWindow(bucket, threshold);
  const std::uint64_t window = threshold.windowSeconds;
  const std::uint64_t full = std::uint64_t{threshold.count} * window;
  // Up to here the level rounds up to fewer than `count` errors.
  const std::uint64_t below = full - window;
  if (eventTime && *eventTime > bucket.lastTime) {
    bucket.scaledLevel = levelAt(bucket, threshold, *eventTime);
    bucket.lastTime = *eventTime;
  }
  if (bucket.scaledLevel == 0) bucket.armed = true;
  bucket.scaledLevel = std::min(bucket.scaledLevel + window, 2 * full);
  if (bucket.scaledLevel <= below) {
    bucket.armed = true;
    return false;
  }
  const bool crossed = bucket.armed;
  bucket.armed = false;
  return crossed;
}

bool drainedBy(const LeakyBucket& bucket, const Threshold& threshold, std::int64_t now) {
  LeakyBucket same = bucket;
  adoptWindow(same, threshold);
  return levelAt(same, threshold, now) == 0;
}

}  // namespace krlog::ecc_record
