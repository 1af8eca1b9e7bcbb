/*
 * Checks the text form of the scan's buckets and the rule that bounds how many are kept. The first
 * test takes a state through formatBucketState and back through parseBucketState and pins the
 * exact text in between. The second puts a damaged line in front of a sound one, and the third
 * runs forgetDrained with times and levels picked around its limits. Everything happens in memory,
 * without a file.
 */
#include "ecc_record/scan/bucket_store.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::ecc_record {
namespace {

const LocationKey kMcu2{"KR3-A100_K3A1000123_MCU_AT1.csv", "MCU2", "10", "07", "00012A40", "005C"};

TEST(BucketStore, WritesAndReadsBack) {
  BucketState state;
  // The journal's fourth value, "x", has no place in the mark: the text expected below ends at the
  // offset 77.
  state.applied = appliedMark({"KR1_261207101010_00061_CRCT_MCU_52", "KR3-A100_K3A1000123_MCU_AT1.csv", 77, "x"});
  state.buckets[kMcu2] = LeakyBucket{86400, 864000, 1796638210, false};
  // Words with blanks, "%", control characters, empty or "-" survive.
  const LocationKey odd{"B d_1%_VR_AT1.csv", "", "-", "\x01\n", "A\xff", "%2D"};
  state.buckets[odd] = LeakyBucket{60, 0, 0, true};
  const std::string content = formatBucketState(state);
  // Buckets come out in key order, not in the order they were added, so "B d_1" stands before
  // "KR3". A literal "-" is written %2D because a bare "-" already means an empty word, and a
  // literal "%2D" becomes %252D so that it does not read back as "-".
  EXPECT_EQ(content,
            "krlog-ecc-buckets 1\n"
            "applied KR1_261207101010_00061_CRCT_MCU_52 KR3-A100_K3A1000123_MCU_AT1.csv 77\n"
            "bucket B%20d_1%25_VR_AT1.csv - %2D %01%0A A%FF %252D 60 0 0 1\n"
            "bucket KR3-A100_K3A1000123_MCU_AT1.csv MCU2 10 07 00012A40 005C 86400 864000 1796638210 0\n");
  const BucketState read = parseBucketState(content);
  EXPECT_EQ(read.applied, state.applied);
  EXPECT_EQ(read.buckets, state.buckets);
}

// A damaged file costs the lines that do not read, never the scan.
TEST(BucketStore, LeavesOutLinesThatDoNotRead) {
  const std::string good = "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 5 100 1\n";
  const std::string lines[] = {
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 5 100\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 5 100 2\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 0 5 100 1\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 99999999 5 100 1\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 -5 100 1\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 5 1x 1\n",
      "bucket C_MCU_AT1.csv U B 00 00000000 0000 86400 99999999999999999999 100 1\n",
      "bucket C_MCU_AT1.csv U%4 B 00 00000000 0000 86400 5 100 1\n",
      "bucket C_MCU_AT1.csv U%zz B 00 00000000 0000 86400 5 100 1\n",
      "bucket C_MCU_AT1.csv U  B 00 00000000 0000 86400 5 100 1\n",
      "applied E C\n",
      "applied E C 1 2\n",
      "whatever\n",
  };
  for (const std::string& line : lines) {
    // A parser that stopped at the damaged line would leave no bucket at all, since the sound line
    // comes after it.
    const BucketState state = parseBucketState("krlog-ecc-buckets 1\n" + line + good);
    EXPECT_EQ(state.buckets.size(), 1u) << line;
    EXPECT_EQ(state.applied, "") << line;
  }
  EXPECT_TRUE(parseBucketState("krlog-ecc-buckets 2\n" + good).buckets.empty());
  // The last line lacks its newline here, as when a write was cut short, and is left out although
  // its words are complete.
  EXPECT_TRUE(parseBucketState("krlog-ecc-buckets 1\n" + good.substr(0, good.size() - 1)).buckets.empty());
}

// Drained buckets and those no threshold watches are forgotten; past the
// bound, the oldest go first.
TEST(BucketStore, StaysBounded) {
  ThresholdTable thresholds = defaultThresholds();
  thresholds[*findFaultType("VR")] = std::nullopt;
  BucketState state;
  const std::int64_t now = 1796638210;
  auto key = [](std::string csv, int n) { return LocationKey{std::move(csv), "U", std::to_string(n), "", "", ""}; };
  // The levels fit a drain of the threshold's count per second, 10 for MCU: 86400 is gone after
  // 8640 s, while 1728000 still has 864000 left after a day.
  state.buckets[key("B_MCU_AT1.csv", 1)] = LeakyBucket{86400, 86400, now, true};            // fresh
  state.buckets[key("B_MCU_AT1.csv", 2)] = LeakyBucket{86400, 86400, now - 8640, true};     // drained
  state.buckets[key("B_MCU_AT1.csv", 3)] = LeakyBucket{86400, 1728000, now - 86400, false}; // still high
  state.buckets[key("B_VR_AT1.csv", 4)] = LeakyBucket{86400, 86400, now, true};             // VR off
  state.buckets[key("B_XYZ_AT1.csv", 5)] = LeakyBucket{86400, 86400, now, true};            // no unit log
  forgetDrained(state, thresholds, now);
  EXPECT_EQ(state.buckets.size(), 2u);
  EXPECT_TRUE(state.buckets.contains(key("B_MCU_AT1.csv", 1)));
  EXPECT_TRUE(state.buckets.contains(key("B_MCU_AT1.csv", 3)));

  state.buckets.clear();
  for (int n = 0; n < static_cast<int>(kMaxBuckets) + 5; ++n) {
    state.buckets[key("B_MCU_AT1.csv", n)] = LeakyBucket{86400, 864000, now + n, false};
  }
  // Without a time nothing drains, so the bound alone decides: of the 4101 buckets numbered 0 to
  // 4100 the five oldest, 0 to 4, go.
  forgetDrained(state, thresholds, std::nullopt);
  EXPECT_EQ(state.buckets.size(), kMaxBuckets);
  EXPECT_FALSE(state.buckets.contains(key("B_MCU_AT1.csv", 4)));
  EXPECT_TRUE(state.buckets.contains(key("B_MCU_AT1.csv", 5)));

  // A bucket whose stamp lies years ahead does not make the others look
  // drained when the next errors come at the right time.
  state.buckets.clear();
  state.buckets[key("B_MCU_AT1.csv", 1)] = LeakyBucket{86400, 86400, now + 20 * 365 * 86400LL, true};
  // Sixty seconds take 600 off this level of 691200; measured against the other bucket's stamp,
  // twenty years ahead, it would be long empty.
  state.buckets[key("B_MCU_AT1.csv", 2)] = LeakyBucket{86400, 8 * 86400, now, true};
  forgetDrained(state, thresholds, now + 60);
  EXPECT_EQ(state.buckets.size(), 2u);
}

}  // namespace
}  // namespace krlog::ecc_record
