#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlog {

// The time of a logged event as the logs write it: twelve digits YYMMDDhhmmss,
// the year 20YY, no time zone. Event names carry it, and the DATE column of
// every ECC CSV row.
struct LogTime {
  int year = 2000;  // 2000 to 2099
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to the month's last day (Gregorian leap years)
  int hour = 0;     // 0 to 23
  int minute = 0;   // 0 to 59
  int second = 0;   // 0 to 59
};

inline constexpr std::size_t kLogTimeDigits = 12;

// The time the text writes, or nothing for anything but twelve ASCII digits
// of a real date and time (no sign, no blank, no 24:00, no 60th second).
std::optional<LogTime> parseLogTime(std::string_view text);

// The twelve digits of a time that parseLogTime accepts.
std::string logTimeText(const LogTime& time);

// Seconds since 1970-01-01 00:00:00 of the time read as written, on one
// calendar without zones or summer time: the differences between two times
// are exact.
std::int64_t calendarSeconds(const LogTime& time);

// Seconds since the Unix epoch of the time read in the host's local time (the
// zone of TZ, else the system's), or nothing when the C library cannot place
// it. In the hour that repeats when summer time ends, the C library picks one
// of the two readings.
std::optional<std::int64_t> localSeconds(const LogTime& time);

}  // namespace krlog
