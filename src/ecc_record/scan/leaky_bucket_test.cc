#include "ecc_record/scan/leaky_bucket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::ecc_record {
namespace {

constexpr Threshold kTenADay{10, 86400};
constexpr std::int64_t kStart = 1796638210;

// Counts errors at the given seconds after kStart; gives the indexes of the
// errors that crossed.
std::vector<int> crossingsAt(LeakyBucket& bucket, const Threshold& threshold, const std::vector<std::int64_t>& times) {
  std::vector<int> crossed;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (countError(bucket, threshold, kStart + times[i])) crossed.push_back(static_cast<int>(i));
  }
  return crossed;
}

std::vector<std::int64_t> every(std::int64_t from, std::int64_t step, int errors) {
  std::vector<std::int64_t> times;
  for (int i = 0; i < errors; ++i) times.push_back(from + step * i);
  return times;
}

TEST(LeakyBucket, WarnsOnceWhenTheCountIsReachedWithinTheWindow) {
  struct Case {
    std::string name;
    std::vector<std::int64_t> times;
    std::vector<int> crossed;
  };
  const Case cases[] = {
      {"ten at once: the tenth", every(0, 0, 10), {9}},
      {"nine: none", every(0, 0, 9), {}},
      {"a hundred at once: only the tenth", every(0, 0, 100), {9}},
      {"ten within 2.25 hours: the tenth", every(0, 900, 10), {9}},
      {"ten spread over 2.4 hours (window / count): none", every(0, 960, 10), {}},
      // Errors at the drain rate keep the level from reaching ten.
      {"one every 2.4 hours for weeks: none", every(0, 8640, 300), {}},
      // Faster than the rate, the level creeps up and crosses once, then
      // stays above the threshold.
      {"one every 2 hours: one crossing", every(0, 7200, 300), {49}},
      // A burst, a quiet day and a half, another burst: each burst crosses.
      {"two bursts apart", [] {
         std::vector<std::int64_t> times = every(0, 0, 12);
         for (std::int64_t t : every(129600, 60, 12)) times.push_back(t);
         return times;
       }(), {9, 21}},
  };
  for (const Case& c : cases) {
    LeakyBucket bucket = startBucket(kStart + c.times.front());
    EXPECT_EQ(crossingsAt(bucket, kTenADay, c.times), c.crossed) << c.name;
  }
}

// Once crossed, the bucket warns again only after its level has drained
// below the threshold: a steady stream just at the threshold warns once.
TEST(LeakyBucket, RearmsOnlyAfterDrainingBelowTheThreshold) {
  LeakyBucket bucket = startBucket(kStart);
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(0, 0, 10)), std::vector<int>{9});
  EXPECT_FALSE(bucket.armed);
  // One error per drained unit: the level stays at ten, no warning.
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(8640, 8640, 50)), std::vector<int>{});
  // Half a day's quiet drains five: the next error leaves the level below
  // ten and arms the bucket; the burst after it crosses again.
  EXPECT_FALSE(countError(bucket, kTenADay, kStart + 50 * 8640 + 43200));
  EXPECT_TRUE(bucket.armed);
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(50 * 8640 + 43200, 0, 5)), std::vector<int>{3});
}

// Event time, not the order of recording, drains the bucket: an error
// older than the last one counted drains nothing and keeps the time.
TEST(LeakyBucket, JudgesByEventTime) {
  LeakyBucket late = startBucket(kStart + 86400);
  EXPECT_EQ(crossingsAt(late, kTenADay, {86400, 86400, 86400, 86400, 86400, 0, 0, 0, 0, 0}), std::vector<int>{9});
  EXPECT_EQ(late.lastTime, kStart + 86400);

  // Nine errors scanned a week late still sit within one hour.
  LeakyBucket backlog = startBucket(kStart);
  EXPECT_EQ(crossingsAt(backlog, kTenADay, every(0, 400, 10)), std::vector<int>{9});

  // Without a time, an error counts at the time of the last one.
  LeakyBucket untimed = startBucket(std::nullopt);
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(countError(untimed, kTenADay, std::nullopt));
  EXPECT_TRUE(countError(untimed, kTenADay, std::nullopt));
}

// The level is held at twice the count: after any burst, a location quiet
// for two windows is armed again, and one quiet for a little more than a
// window (down to count - 2) is armed by its next error.
TEST(LeakyBucket, ForgetsABurstAfterTwoWindows) {
  LeakyBucket bucket = startBucket(kStart);
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(0, 0, 100000)), std::vector<int>{9});
  EXPECT_EQ(bucket.scaledLevel, 2 * 10 * 86400u);
  EXPECT_FALSE(drainedBy(bucket, kTenADay, kStart + 2 * 86400 - 1));
  EXPECT_TRUE(drainedBy(bucket, kTenADay, kStart + 2 * 86400));
  LeakyBucket early = bucket;
  EXPECT_EQ(crossingsAt(early, kTenADay, every(86400, 0, 10)), std::vector<int>{});
  LeakyBucket later = bucket;
  EXPECT_EQ(crossingsAt(later, kTenADay, every(103681, 0, 10)), std::vector<int>{1});
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(2 * 86400, 0, 10)), std::vector<int>{9});
}

// A count of one warns for the first error, and again only once the bucket
// has drained empty.
TEST(LeakyBucket, CountOfOneWarnsAfterEachQuietWindow) {
  const Threshold oneAnHour{1, 3600};
  LeakyBucket bucket = startBucket(kStart);
  EXPECT_EQ(crossingsAt(bucket, oneAnHour, {0, 10, 3000, 10200, 10201}), (std::vector<int>{0, 3}));
}

// A window changed in the file carries the level over in errors.
TEST(LeakyBucket, CarriesTheLevelOverToAnotherWindow) {
  LeakyBucket bucket = startBucket(kStart);
  EXPECT_EQ(crossingsAt(bucket, kTenADay, every(0, 0, 8)), std::vector<int>{});
  const Threshold tenAnHour{10, 3600};
  EXPECT_FALSE(countError(bucket, tenAnHour, kStart));
  EXPECT_EQ(bucket.windowSeconds, 3600u);
  EXPECT_EQ(bucket.scaledLevel, 9 * 3600u);
  EXPECT_TRUE(countError(bucket, tenAnHour, kStart));
}

// An error is judged by its own time up to a day past the host's clock;
// beyond that, at the clock. Past times are never moved.
TEST(LeakyBucket, JudgesADateToComeAtTheClock) {
  constexpr std::int64_t kNow = kStart;
  struct Case {
    std::string name;
    std::optional<std::int64_t> eventTime;
    std::optional<std::int64_t> judged;
  };
  const Case cases[] = {
      {"no time", std::nullopt, std::nullopt},
      {"ten years ago", kNow - 3650 * 86400LL, kNow - 3650 * 86400LL},
      {"a second ago", kNow - 1, kNow - 1},
      {"now", kNow, kNow},
      {"an hour ahead", kNow + 3600, kNow + 3600},
      {"a day ahead, less a second", kNow + kClockMarginSeconds - 1, kNow + kClockMarginSeconds - 1},
      {"a day ahead", kNow + kClockMarginSeconds, kNow + kClockMarginSeconds},
      {"a day and a second ahead", kNow + kClockMarginSeconds + 1, kNow},
      {"in 2099", 4100198400, kNow},
      {"the largest stored time", std::int64_t{1} << 62, kNow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgedTime(c.eventTime, kNow), c.judged) << c.name;
    if (c.eventTime) {
      EXPECT_EQ(pastClockMargin(*c.eventTime, kNow), c.judged != c.eventTime) << c.name;
    }
  }
}

// What the margin guards against: an error dated years ahead, taken as it
// came, holds the bucket's time there; every later error then drains
// nothing, and once crossed the location never warns again. Judged at the
// clock, it is one error among the others.
TEST(LeakyBucket, ADateToComeDoesNotSilenceItsLocation) {
  const Threshold threeAnHour{3, 3600};
  const std::int64_t far = kStart + 73 * 365 * 86400LL;
  const std::vector<std::int64_t> bursts = {0, 300, 600, 4 * 3600, 4 * 3600 + 300, 4 * 3600 + 600};

  LeakyBucket taken = startBucket(far);
  ASSERT_FALSE(countError(taken, threeAnHour, far));
  EXPECT_EQ(crossingsAt(taken, threeAnHour, bursts), std::vector<int>{1});

  LeakyBucket judged = startBucket(judgedTime(far, kStart));
  ASSERT_FALSE(countError(judged, threeAnHour, judgedTime(far, kStart)));
  EXPECT_EQ(crossingsAt(judged, threeAnHour, bursts), (std::vector<int>{1, 5}));
}

}  // namespace
}  // namespace krlog::ecc_record
