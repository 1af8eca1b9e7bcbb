#pragma once

#include <string>

namespace krlog::analysis {

// The fields of an event's line in the log summary.
struct LogSummaryEntry {
  std::string eventTime;
  std::string cardNumber;
  std::string eventName;
  std::string status;
  std::string dataDirectory;
};

}  // namespace krlog::analysis
