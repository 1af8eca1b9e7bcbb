/*
 * Checks the conversion of DATE texts against known epoch seconds in several time zones, and the
 * refusal of malformed or impossible dates. Each test sets TZ through a scoped guard, since mktime
 * takes the zone from the process environment.
 */
#include "ecc_summary/log_date.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace krlog::ecc_summary {
namespace {

// Sets TZ for the test's life and restores it after.
class TimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  explicit TimeZone(const char* zone) {
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Empty when TZ was unset, so that the destructor removes it rather than setting an empty zone.
  std::optional<std::string> old_;
};

TEST(LogDateSeconds, ReadsTheDateInTheHostsTimeZone) {
  const struct {
    const char* zone;
    const char* date;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"UTC", "000101000000", 946684800},
      {"UTC", "261216080421", 1797408261},
      {"UTC", "991231235959", 4102444799},
      {"UTC", "240229120000", 1709208000},  // a leap day
      {"Asia/Tokyo", "261216080421", 1797408261 - 9 * 3600},
      {"Europe/Berlin", "260701120000", 1782907200 - 2 * 3600},  // summer time
      {"Europe/Berlin", "260101120000", 1767268800 - 3600},
  };
  for (const auto& c : cases) {
    const TimeZone zone(c.zone);
    EXPECT_EQ(logDateSeconds(c.date), c.seconds) << c.zone << " " << c.date;
  }
}

TEST(LogDateSeconds, RefusesWhatIsNoDate) {
  const TimeZone zone("UTC");
  // The twelve-digit texts each break one range: month 13 or 00, day 00, 29 February of a common
  // year, 31 April, hour 24, minute 60 or second 60.
  for (const char* date : {"", "26121608042", "2612160804210", "26121608042x", " 61216080421", "+61216080421",
                           "261316080421", "260016080421", "261200080421", "230229000000", "260431000000",
                           "261216240000", "261216236000", "261216235960", "DATE"}) {
    EXPECT_EQ(logDateSeconds(date), std::nullopt) << date;
  }
}

}  // namespace
}  // namespace krlog::ecc_summary
