#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/unique_fd.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/platform/file_lock.h"
#include "ecc_record/scan/scan_journal.h"

namespace krlog::ecc_record {

inline constexpr const char* kScanFolderName = "ECCLOG_SCAN";

// Told of an append found whole in its CSV file, before its event is marked;
// a failure leaves the journal, and the event unmarked, for the next scan.
using RowSettled = std::function<Status(const ScanJournal& journal)>;

// The scan's account of the events it has recorded, in ECCLOG_SCAN under the
// log folder:
//   lock          held (flock) by the one scan that runs; a second one waits
//                 for it up to kScanLockWait. Mode 0600: no other user can
//                 open it, so none can hold the scan up
//   journal       what is being appended for one event, synced before the
//                 append (see ScanJournal); gone once the event is settled
//   recorded/E    an empty file for each event E that has its row
// An event counts as recorded once its marker exists. A kill at any point
// leaves either no journal, or one that settle() decides from the CSV file's
// own bytes: the row went out whole (marked), partly (completed, then
// marked) or not at all (left for the next record). A journal that is there
// but does not read back as the scan wrote it is never taken for none: it
// stops the scan until an administrator has settled it.
class ScanAccount {
 public:
  // Opens (making them when missing, mode 0755) the folders, never through a
  // link, and takes the lock, waiting for another scan up to kScanLockWait.
  // The folders and the lock must belong to the running user; nobody else may
  // write the folders, and the lock is made (or put back) to mode 0600.
  static Status open(int logFolder, const std::string& logDirectory, ScanAccount& account);

  bool recorded(const std::string& eventName) const;

  // Writes and syncs the journal of an append about to happen.
  Status noteAppend(std::string_view eventName, std::string_view csvName, std::uint64_t offset,
                    std::string_view text) const;

  // Decides a journal left by the last append, if any, against the CSV file
  // in `eccLogFolder`, marks the event when its row is there (after telling
  // `rowSettled`, when given) and removes the journal. Gives the event it
  // marked, or "" when it marked none.
  Status settle(int eccLogFolder, std::string& markedEvent, const RowSettled& rowSettled = {}) const;

  // The account folder, open, and its path.
  int folder() const { return folder_.get(); }
  const std::string& folderPath() const { return folderPath_; }

  // Until when this scan waits, in all, for the locks of CSV files.
  LockDeadline csvLockDeadline() const { return csvLockDeadline_; }

 private:
  Status mark(const std::string& eventName) const;
  Status dropJournal() const;

  std::string logDirectory_;
  std::string folderPath_;
  UniqueFd folder_;
  UniqueFd recordedFolder_;
  UniqueFd lock_;
  LockDeadline csvLockDeadline_{};
};

}  // namespace krlog::ecc_record
