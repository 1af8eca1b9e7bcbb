#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace krlog::ecc_record {

// An event's time stamp YYMMDDhhmmss (the year 20YY) in seconds since
// 1970-01-01 00:00:00, read as written, without a time zone: only the
// differences between stamps count. Nothing for anything but 12 digits of a
// real date and time.
std::optional<std::int64_t> readEventTime(std::string_view stamp);

}  // namespace krlog::ecc_record
