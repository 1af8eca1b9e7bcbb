#pragma once

#include <string>

#include "common/unique_fd.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/platform/file_lock.h"
#include "ecc_record/recording/append_notice.h"

namespace krlog::ecc_record {

// The event a run records, and how.
struct EventRequest {
  std::string logDirectory;
  std::string errorLogName;  // also the name of the event's folder under logDirectory
  // Given by the scan, which keeps account of what it appends; with it, the
  // row is also synced to disk before the run ends.
  AppendNotice beforeAppend;
  // Until when the run waits for the lock of its CSV file; a scan gives all
  // its events one deadline.
  LockDeadline csvLockDeadline = lockDeadlineAfter(kCsvLockWait);
};

// What a run leaves besides its messages.
struct EventRecording {
  Status status = Status::success();
  // ECCLOG, open once the run has prepared it (closed when it failed before).
  UniqueFd eccLogFolder;
  // The run failed because its event's folder has no entry for a file it
  // needs (INFO.txt, the dump): the event may still be unpacked.
  bool eventFileMissing = false;
};

// Records one correctable-error event: checks the request's lengths and the
// event's folder name, reads the card identity (INFO.txt), takes the event
// name apart, prepares the ECC log folders, and runs the unit's decoder frame:
// loads the dump, decodes the row and appends it to the unit's CSV file.
// Notes gathered on the way go to messages; a failed status carries the
// message that ends the run.
EventRecording recordEvent(const EventRequest& request, MessageList& messages);

}  // namespace krlog::ecc_record
