#include "ecc_record/recording/event_time.h"

#include <array>

namespace krlog::ecc_record {
namespace {

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to the date (a proleptic Gregorian calendar).
std::int64_t daysSinceEpoch(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<std::int64_t> readEventTime(std::string_view stamp) {
  if (stamp.size() != 12) return std::nullopt;
  std::array<int, 6> part{};
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (stamp[i] < '0' || stamp[i] > '9') return std::nullopt;
    part[i / 2] = part[i / 2] * 10 + (stamp[i] - '0');
  }
  const int year = 2000 + part[0];
  const auto [month, day, hour, minute, second] = std::array<int, 5>{part[1], part[2], part[3], part[4], part[5]};
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return std::nullopt;
  }
  return daysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace krlog::ecc_record
