#pragma once

#include <string>

namespace krlog::analysis {

// Card identity from the event's INFO.txt; "0" stands for a value not given.
struct CardInfo {
  std::string boardName = "0";    // at most 51 characters
  std::string boardSerial = "0";  // at most 51 characters
  std::string busId = "0";        // at most 63 characters
};

}  // namespace krlog::analysis
