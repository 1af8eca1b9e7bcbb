/*
 * Keeps the scan's state on disk, so that a later scan can tell how far a killed one got with its
 * row. The state is a lock, a folder with one marker file for each recorded event, and a single
 * journal with the row to append and its offset. noteAppend writes the journal, mark and
 * dropJournal close the matter, and settle goes through the same two steps for a journal left
 * behind. ScanAccount::open has to come first, as it fills in the descriptors and paths that the
 * other methods use.
 */
#include "ecc_record/scan/scan_account.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/write_whole.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/folder_files.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/recorder_limits.h"
#include "ecc_record/scan/scan_journal.h"

namespace krlog::ecc_record {
namespace {

// A umask can only take bits away, so a folder made with this mode has no write bit that
// openOrMakeFolder refuses.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kLockMode = 0600;
constexpr const char* kLockName = "lock";
constexpr const char* kJournalName = "journal";

Status accountError(const char* problem, const std::string& path) {
  return Status::error(formatText("Error: %s(%s)\n", problem, path.c_str()));
}

// The account's folders belong to the user who scans and nobody else may
// write into them: whoever could would decide what the scan appends.
Status openOrMakeFolder(int parent, const std::string& name, const std::string& path, UniqueFd& folder) {
  Result<UniqueFd> opened = openFolderAt(parent, name);
  // Only a missing folder is made. The result of mkdirat is ignored because the second open
  // decides, and that also succeeds when another process made the folder in between.
  if (!opened.ok() && opened.failure().sysError == ENOENT) {
    (void)::mkdirat(parent, name.c_str(), kFolderMode);
    opened = openFolderAt(parent, name);
  }
  folder = std::move(opened).valueOr(UniqueFd());
  struct stat info {};
  if (!folder.valid() || ::fstat(folder.get(), &info) != 0) return accountError("cannot open folder", path);
  // 022 is the write bits of group and others: 0755 passes, 0775 is refused. Owner and mode come
  // from the opened descriptor, so they describe the very folder used from here on.
  if (info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) return accountError("folder not safe", path);
  return Status::success();
}

// The scan's lock, opened (made when missing) and taken. Only the scanning
// user may open it: a lock file left readable by others, as earlier
// versions made it, is put back to 0600 through its descriptor first.
Status takeScanLock(int folder, const std::string& path, UniqueFd& lock) {
  lock = UniqueFd(::openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockMode));
  struct stat info {};
  // The tests run left to right, so fchmod is reached only for a regular file that the scanning
  // user owns.
  if (!lock.valid() || ::fstat(lock.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      ((info.st_mode & 07777) != kLockMode && ::fchmod(lock.get(), kLockMode) != 0)) {
    return accountError("cannot lock file", path);
  }
  if (!lockBy(lock.get(), LOCK_EX, lockDeadlineAfter(kScanLockWait))) {
    return accountError("file locked by another process", path);
  }
  return Status::success();
}

// Appends the rest of a row that a killed scan left cut at the end of the
// file, under the file's lock; `completed` stays false when the file has
// moved on meanwhile. A lock held past the deadline fails, the journal kept.
Status completeRow(int eccLogFolder, const std::string& csvPath, const ScanJournal& journal, std::size_t present,
                   LockDeadline lockDeadline, bool& completed) {
  completed = false;
  // Without O_CREAT a missing CSV file is not made. A failed open leaves `completed` false, and
  // settle then treats the row as not there.
  UniqueFd file(::openat(eccLogFolder, journal.csvName.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return Status::success();
  if (!lockBy(file.get(), LOCK_EX, lockDeadline)) return accountError("file locked by another process", csvPath);
  struct stat info {};
  // settle measured the file without its lock, so the size is checked again under it. With offset
  // 1000 and 40 bytes present the file must still be 1040 bytes long; otherwise the rest would not
  // land right behind the cut piece.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != journal.offset + present) {
    return Status::success();
  }
  // All three steps must succeed, because settle marks the event as recorded on the strength of
  // this result.
  completed = writeWhole(file.get(), std::string_view(journal.text).substr(present)).ok() &&
              ::fdatasync(file.get()) == 0 && file.close().ok();
  return Status::success();
}

}  // namespace

Status ScanAccount::open(int logFolder, const std::string& logDirectory, ScanAccount& account) {
  account.logDirectory_ = logDirectory;
  account.folderPath_ = logDirectory + "/" + kScanFolderName;
  if (Status s = openOrMakeFolder(logFolder, kScanFolderName, account.folderPath_, account.folder_); s.failed()) {
    return s;
  }
  if (Status s = openOrMakeFolder(account.folder_.get(), "recorded", account.folderPath_ + "/recorded",
                                  account.recordedFolder_);
      s.failed()) {
    return s;
  }
  if (Status s = takeScanLock(account.folder_.get(), account.folderPath_ + "/" + kLockName, account.lock_);
      s.failed()) {
    return s;
  }
  // Fixed once the scan lock is held, so that waiting for that lock uses up none of the time
  // allowed for CSV locks.
  account.csvLockDeadline_ = lockDeadlineAfter(kCsvLockWait);
  return Status::success();
}

bool ScanAccount::recorded(const std::string& eventName) const {
  struct stat info {};
  return ::fstatat(recordedFolder_.get(), eventName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

Status ScanAccount::noteAppend(std::string_view eventName, std::string_view csvName, std::uint64_t offset,
                               std::string_view text) const {
  const std::string content =
      formatScanJournal({std::string(eventName), std::string(csvName), offset, std::string(text)});
  // There is one journal, so this replaces whatever it held: an earlier append must be marked or
  // settled before the next is noted.
  if (!replaceFileAt(folder_.get(), kJournalName, content, kStateFile).ok()) {
    return accountError("cannot write file", folderPath_ + "/" + kJournalName);
  }
  return Status::success();
}

Status ScanAccount::mark(const std::string& eventName) const {
  // An existing marker is simply opened again, so marking twice succeeds. O_NONBLOCK makes the
  // open fail instead of wait should a FIFO without a reader bear the name.
  UniqueFd marker(::openat(recordedFolder_.get(), eventName.c_str(),
                                 O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  // The folder is synced because a new marker is a new directory entry. Otherwise a crash could
  // lose the marker after the journal is gone, and the event would look unrecorded.
  if (!marker.valid() || !marker.close().ok() || ::fsync(recordedFolder_.get()) != 0) {
    return accountError("cannot write file", folderPath_ + "/recorded/" + eventName);
  }
  return Status::success();
}

Status ScanAccount::dropJournal() const {
  if (::unlinkat(folder_.get(), kJournalName, 0) != 0 && errno != ENOENT) {
    return accountError("cannot remove file", folderPath_ + "/" + kJournalName);
  }
  if (::fsync(folder_.get()) != 0) return accountError("cannot write file", folderPath_);
  return Status::success();
}

Status ScanAccount::settle(int eccLogFolder, std::string& markedEvent, const RowSettled& rowSettled) const {
  markedEvent.clear();
  struct stat info {};
  // Only a journal known to be absent ends here. After any other stat failure the read below is
  // still tried, and if that fails too the journal is reported as damaged.
  if (::fstatat(folder_.get(), kJournalName, &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    return Status::success();
  }
  // Only a journal that reads back exactly as written tells whether its row
  // went out; guessing from a damaged one could write the row a second time.
  const std::optional<std::string> content = readRegularAt(folder_.get(), kJournalName, 0, kScanJournalCapacity + 1);
  const std::optional<ScanJournal> journal = content ? parseScanJournal(*content) : std::nullopt;
  if (!journal) {
    return Status::error(formatText("Error: journal damaged(%s/%s): nothing recorded until it is settled by hand: "
                                    "mark its event recorded if its row is in the CSV log, then remove the journal\n",
                                    folderPath_.c_str(), kJournalName));
  }
  // The marker is there, so only the removal of the journal was outstanding; the row is not passed
  // to rowSettled here.
  if (recorded(journal->eventName)) return dropJournal();

  std::uint64_t csvSize = 0;
  // Reads the stretch where the row belongs. For a 120-byte row at offset 1000, 120 equal bytes
  // mean that it is there whole, and 50 matching bytes with the file ending at 1050 mean that it
  // was cut.
  const std::optional<std::string> written =
      readRegularAt(eccLogFolder, journal->csvName, journal->offset, journal->text.size(), &csvSize);
  bool rowThere = written && *written == journal->text;
  // The file must also end right behind the piece, or the rest could not continue it. An empty
  // piece means that nothing of the row was written, so there is nothing to complete.
  if (written && !rowThere && !written->empty() && journal->text.starts_with(*written) &&
      csvSize == journal->offset + written->size()) {
    const std::string csvPath = logDirectory_ + "/" + kEccLogName + "/" + journal->csvName;
    if (Status s = completeRow(eccLogFolder, csvPath, *journal, written->size(), csvLockDeadline_, rowThere);
        s.failed()) {
      return s;
    }
  }
  if (rowThere) {
    // Counting comes before marking, and the journal goes last. A failure in between keeps the
    // journal, so the next scan returns to this row; with the marker set first, it would stop at
    // the check above and leave the row uncounted.
    if (rowSettled) {
      if (Status status = rowSettled(*journal); status.failed()) return status;
    }
    if (Status status = mark(journal->eventName); status.failed()) return status;
    markedEvent = journal->eventName;
  }
  // When the row is not there, the journal goes without a marker and the event can be recorded
  // from the start.
  return dropJournal();
}

}  // namespace krlog::ecc_record
