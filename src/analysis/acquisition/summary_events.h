#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "analysis/core/event_request.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/stage_result.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// One event of the log summary as a run for its number finds it.
struct SummaryEvent {
  std::string logNumber;
  LogSummaryEntry entry;
  std::string line;  // the last line (piece) that carries the number, without its newline
};

// Every event of a log summary that a run can look up by number: each number
// a line carries in its second field, once, in the order it first appears.
// A number of one to four characters is left out: the run pads what it is
// given to five, so no command line reaches it.
//
// The events come a window at a time, so that memory stays the same however
// long the summary is: a window is the events whose first line is among the
// next `windowLines` lines that carry a number. Each window reads the summary
// again, once up to the window and once whole (later lines of an event set
// its fields).
class SummaryEvents {
 public:
  static constexpr std::size_t kWindowLines = 8192;

  // Opens the summary that `request` names (the log number is not used).
  static StageResult<SummaryEvents> open(const EventRequest& request, std::size_t windowLines = kWindowLines);

  // The next window's events, each with the fields lookUpLogSummary gives for
  // its number; false after the last window.
  bool nextWindow(std::vector<SummaryEvent>& events);

  // Whether the summary at the request's path is no longer what was opened
  // (lines were added, or another file took its place).
  bool changedSinceRead() const;

 private:
  SummaryEvents() = default;

  EventRequest request_;
  std::size_t windowLines_ = kWindowLines;
  std::size_t windowStart_ = 0;  // in lines that carry a number
  UniqueFile file_;
  struct stat opened_ {};
};

}  // namespace krlog::analysis
