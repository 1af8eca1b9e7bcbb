#pragma once

#include <cstdint>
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
// given to five, so no command line reaches it. The summary is read once,
// keeping a small note per line; each event's lines are read again when the
// event is asked for, so memory stays near the size of the notes whatever the
// lines hold.
class SummaryEvents {
 public:
  // Reads the summary that `request` names (the log number is not used).
  static StageResult<SummaryEvents> read(const EventRequest& request);

  std::size_t size() const { return events_.size(); }
  // The event at `position`, with the fields lookUpLogSummary gives for its
  // number. An event whose lines cannot be read again (a summary cut short
  // meanwhile) comes back with no fields.
  SummaryEvent event(std::size_t position) const;

  // Whether the summary at the request's path is no longer what was read
  // (lines were added, or another file took its place).
  bool changedSinceRead() const;

 private:
  struct LineNote {
    std::uint64_t numberKey;
    std::uint64_t offset;
    std::uint32_t length;
    std::uint32_t order;
  };

  SummaryEvents() = default;
  std::string readPiece(const LineNote& note) const;

  EventRequest request_;
  UniqueFile file_;
  struct stat read_ {};  // the file as it was when reading began
  // Notes grouped by number, in file order within a group.
  std::vector<LineNote> notes_;
  // Each event's group in notes_, in order of first appearance.
  struct EventGroup {
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<EventGroup> events_;
};

}  // namespace krlog::analysis
