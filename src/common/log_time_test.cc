#include "common/log_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

#include "common/testing/time_zone.h"

namespace krlog {
namespace {

TEST(LogTime, WritesBackWhatItReads) {
  for (const char* text : {"000101000000", "991231235959", "240229120000", "261207101010", "000229000000"}) {
    const std::optional<LogTime> time = parseLogTime(text);
    ASSERT_TRUE(time) << text;
    EXPECT_EQ(logTimeText(*time), text);
  }
  const LogTime time{2026, 12, 7, 10, 10, 10};
  EXPECT_EQ(logTimeText(time), "261207101010");
  const std::optional<LogTime> back = parseLogTime(logTimeText(time));
  ASSERT_TRUE(back);
  EXPECT_EQ(calendarSeconds(*back), calendarSeconds(time));
}

TEST(LogTime, RefusesAnythingButADateAndTime) {
  for (const char* text : {"", "26120710101", "2612071010100", "26120710101x", "261307101010", "260001101010",
                           "261200101010", "260230101010", "250229000000", "260431000000", "261207241010",
                           "261207106010", "261207101060", "-61207101010", " 61207101010", "+61207101010",
                           "DATE"}) {
    EXPECT_FALSE(parseLogTime(text)) << text;
  }
  // Bytes just outside the digits, and a digit after a NUL byte.
  EXPECT_FALSE(parseLogTime("2612071010/0"));
  EXPECT_FALSE(parseLogTime("2612071010:0"));
  EXPECT_FALSE(parseLogTime(std::string_view("26120710101\0", 12)));
  EXPECT_TRUE(parseLogTime("240229235959"));  // 2024 is a leap year
  EXPECT_TRUE(parseLogTime("000229235959"));  // and so is 2000
}

TEST(LogTime, CalendarSecondsCountOneZonelessCalendar) {
  const auto seconds = [](const char* text) { return calendarSeconds(*parseLogTime(text)); };
  EXPECT_EQ(seconds("000101000000"), 946684800);
  EXPECT_EQ(seconds("261207101010"), 1796638210);
  EXPECT_EQ(seconds("991231235959"), 4102444799);
  EXPECT_EQ(seconds("240301000000") - seconds("240228235959"), 86401);  // over a leap day
  EXPECT_EQ(seconds("270101000000") - seconds("261231235959"), 1);
}

using testing::TimeZone;

TEST(LogTime, LocalSecondsReadTheTimeInTheHostsZone) {
  const struct {
    const char* zone;
    const char* text;
    std::int64_t seconds;
  } cases[] = {
      {"UTC", "000101000000", 946684800},
      {"UTC", "261216080421", 1797408261},
      {"UTC", "991231235959", 4102444799},
      {"UTC", "240229120000", 1709208000},
      {"Asia/Tokyo", "261216080421", 1797408261 - 9 * 3600},
      {"Europe/Berlin", "260701120000", 1782907200 - 2 * 3600},  // summer time
      {"Europe/Berlin", "260101120000", 1767268800 - 3600},
  };
  for (const auto& c : cases) {
    const TimeZone zone(c.zone);
    EXPECT_EQ(localSeconds(*parseLogTime(c.text)), c.seconds) << c.zone << " " << c.text;
  }
}

}  // namespace
}  // namespace krlog
