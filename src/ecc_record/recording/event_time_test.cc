/*
 * Checks stamps against known second counts, across a leap day and a year's end, and against
 * malformed or impossible dates.
 */
#include "ecc_record/recording/event_time.h"

#include <gtest/gtest.h>

namespace krlog::ecc_record {
namespace {

TEST(EventTime, ReadsStampsAsSecondsOfOneCalendar) {
  EXPECT_EQ(readEventTime("000101000000"), 946684800);  // 2000-01-01
  EXPECT_EQ(readEventTime("261207101010"), 1796638210);
  // One second to midnight plus the 86400 of 29 February 2024 makes 86401.
  EXPECT_EQ(*readEventTime("240301000000") - *readEventTime("240228235959"), 86401);  // leap day
  EXPECT_EQ(*readEventTime("270101000000") - *readEventTime("261231235959"), 1);
}

TEST(EventTime, RefusesAnythingButADateAndTime) {
  // Length, month, day, hour, minute, second and sign each get a case; 250229 fails because 2025
  // has no leap day.
  for (const char* stamp : {"", "26120710101", "2612071010100", "26120710101x", "261307101010", "260001101010",
                            "260230101010", "250229000000", "261207241010", "261207106010", "261207101060",
                            "-61207101010", " 61207101010"}) {
    EXPECT_FALSE(readEventTime(stamp)) << stamp;
  }
  EXPECT_TRUE(readEventTime("240229235959"));
}

}  // namespace
}  // namespace krlog::ecc_record
