/*
 * Turns a stamp into seconds: parseLogTime refuses what is no date and time, calendarSeconds
 * counts the rest.
 */
#include "ecc_record/recording/event_time.h"

#include "common/log_time.h"

namespace krlog::ecc_record {

std::optional<std::int64_t> readEventTime(std::string_view stamp) {
  const std::optional<LogTime> time = parseLogTime(stamp);
  if (!time) return std::nullopt;
  return calendarSeconds(*time);
}

}  // namespace krlog::ecc_record
