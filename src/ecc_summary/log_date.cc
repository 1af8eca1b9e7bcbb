/*
 * Turns a log's DATE text into epoch seconds: the digits are checked first, then the calendar
 * ranges, and only then does mktime apply the host's time zone.
 */
#include "ecc_summary/log_date.h"

#include <algorithm>
#include <ctime>

namespace krlog::ecc_summary {

namespace {

int twoDigits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::int64_t> logDateSeconds(std::string_view date) {
  if (date.size() != 12 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int year = 2000 + twoDigits(date, 0);
  const int month = twoDigits(date, 2);
  const int day = twoDigits(date, 4);
  const int hour = twoDigits(date, 6);
  const int minute = twoDigits(date, 8);
  const int second = twoDigits(date, 10);
  // mktime would carry 230230 over into 2 March instead of failing, so ranges are checked here.
  // The month test comes before daysInMonth, which uses the month as an array index.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether summer time applies; 0 would read summer dates
  // as standard time.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

}  // namespace krlog::ecc_summary
