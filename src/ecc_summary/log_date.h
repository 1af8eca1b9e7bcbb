#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace krlog::ecc_summary {

// Seconds since the Unix epoch of a row's DATE, YYMMDDhhmmss in the host's
// local time (the time zone of TZ, else the system's) in the years 2000 to
// 2099. Nothing for a text that is not twelve digits of a real date and time.
// In the hour that repeats when summer time ends, the C library picks one of
// the two readings.
std::optional<std::int64_t> logDateSeconds(std::string_view date);

}  // namespace krlog::ecc_summary
