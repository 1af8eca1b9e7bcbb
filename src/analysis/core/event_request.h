#pragma once

#include <optional>
#include <string>

namespace krlog::analysis {

// What the command line asks for: the event's log number, normalised to five
// digits where it is shorter, and where its log summary lies.
struct EventRequest {
  std::string logNumber;
  // The folder named on the command line, which then also holds the archive.
  std::optional<std::string> logDirectory;
  std::string summaryPath;
};

}  // namespace krlog::analysis
