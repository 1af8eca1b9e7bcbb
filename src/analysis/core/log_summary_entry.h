#pragma once

#include <string>
#include <string_view>

namespace krlog::analysis {

// The status of an event whose data were taken as usual.
inline constexpr std::string_view kNormalEventStatus = "ST=0000";

// The fields of an event's line in the log summary.
struct LogSummaryEntry {
  std::string eventTime;
  std::string cardNumber;
  std::string eventName;
  std::string status;
  std::string dataDirectory;
};

}  // namespace krlog::analysis
