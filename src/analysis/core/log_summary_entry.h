#pragma once

#include <string>
#include <string_view>

namespace krlog::analysis {

// The status of an event whose result the analysis gives in full.
inline constexpr std::string_view kNormalStatus = "ST=0000";
// The status of an event that is described by an earlier log.
inline constexpr std::string_view kReferToPrecedingStatus = "ST=0002";

// The fields of an event's line in the log summary.
struct LogSummaryEntry {
  std::string eventTime;
  std::string cardNumber;
  std::string eventName;
  std::string status;
  std::string dataDirectory;

  bool operator==(const LogSummaryEntry&) const = default;
};

}  // namespace krlog::analysis
