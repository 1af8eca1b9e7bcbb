/*
 * Keeps a durable record of which events already have their CSV row, so that a scan killed at any
 * moment can be resumed without adding a row twice. ScanAccount::open comes first, since the other
 * methods work relative to the folder descriptors it fills and rely on the lock it holds. For one
 * event, noteAppend precedes the append and settle follows it. The same settle also decides a
 * journal left by a killed scan, always in the order row, marker, journal removal.
 */
#include "ecc_record/scan_account.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/write_whole.h"
#include "ecc_record/folder_files.h"
#include "ecc_record/no_follow.h"
#include "ecc_record/scan_journal.h"
#include "ecc_record/text_format.h"

namespace krlog::ecc_record {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr const char* kJournalName = "journal";
constexpr const char* kNewJournalName = "journal.new";

Status accountError(const char* problem, const std::string& path) {
  return Status::error(formatText("Error: %s(%s)\n", problem, path.c_str()));
}

// The account's folders belong to the user who scans and nobody else may
// write into them: whoever could would decide what the scan appends.
Status openOrMakeFolder(int parent, const std::string& name, const std::string& path, UniqueFd& folder) {
  folder = openFolderAt(parent, name);
  // The result is ignored because the second open decides: a folder made by another process in
  // between serves just as well.
  if (!folder.valid() && errno == ENOENT) {
    (void)::mkdirat(parent, name.c_str(), kFolderMode);
    folder = openFolderAt(parent, name);
  }
  struct stat info {};
  if (!folder.valid() || ::fstat(folder.get(), &info) != 0) return accountError("cannot open folder", path);
  // Checked on the open descriptor, so the answer holds for the very folder used later. Mode 0755
  // passes, while 0775 leaves 020 after the mask and is refused.
  if (info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) return accountError("folder not safe", path);
  return Status::success();
}

// Appends the rest of a row that a killed scan left cut at the end of the
// file, under the file's lock; false when the file has moved on meanwhile.
bool completeRow(int eccLogFolder, const ScanJournal& journal, std::size_t present) {
  UniqueFd file(::openat(eccLogFolder, journal.csvName.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return false;
  while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat info {};
  // The size is compared only once the lock is held, because the file may have grown during the
  // wait. With offset 96 and 20 bytes present it must be exactly 116; the remaining text then
  // lands directly after the cut.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != journal.offset + present) {
    return false;
  }
  return writeWhole(file.get(), std::string_view(journal.text).substr(present)) && ::fdatasync(file.get()) == 0 &&
         file.close();
}

}  // namespace

Status ScanAccount::open(int logFolder, const std::string& logDirectory, ScanAccount& account) {
  account.folderPath_ = logDirectory + "/" + kScanFolderName;
  if (Status s = openOrMakeFolder(logFolder, kScanFolderName, account.folderPath_, account.folder_); s.failed()) {
    return s;
  }
  if (Status s = openOrMakeFolder(account.folder_.get(), "recorded", account.folderPath_ + "/recorded",
                                  account.recordedFolder_);
      s.failed()) {
    return s;
  }
  account.lock_ = UniqueFd(
      ::openat(account.folder_.get(), "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  // Starting at -1 lets a lock file that could not be opened take the same error path as a failed
  // flock.
  int locked = -1;
  if (account.lock_.valid()) {
    while ((locked = ::flock(account.lock_.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
  }
  if (locked != 0) return accountError("cannot lock file", account.folderPath_ + "/lock");
  return Status::success();
}

// An entry of any type counts, even a dangling link, as links are not followed. A failed lookup
// reads as not recorded.
bool ScanAccount::recorded(const std::string& eventName) const {
  struct stat info {};
  return ::fstatat(recordedFolder_.get(), eventName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

Status ScanAccount::noteAppend(std::string_view eventName, std::string_view csvName, std::uint64_t offset,
                               std::string_view text) const {
  const std::string content =
      formatScanJournal({std::string(eventName), std::string(csvName), offset, std::string(text)});
  if (!replaceFileAt(folder_.get(), kJournalName, kNewJournalName, content)) {
    return accountError("cannot write file", folderPath_ + "/" + kJournalName);
  }
  return Status::success();
}

// Marking twice is harmless, since an existing marker is simply opened again. The folder is synced
// so that the new name is on disk before settle removes the journal.
Status ScanAccount::mark(const std::string& eventName) const {
  UniqueFd marker(::openat(recordedFolder_.get(), eventName.c_str(),
                                 O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!marker.valid() || !marker.close() || ::fsync(recordedFolder_.get()) != 0) {
    return accountError("cannot write file", folderPath_ + "/recorded/" + eventName);
  }
  return Status::success();
}

Status ScanAccount::dropJournal() const {
  // A journal that is already gone counts as dropped.
  if (::unlinkat(folder_.get(), kJournalName, 0) != 0 && errno != ENOENT) {
    return accountError("cannot remove file", folderPath_ + "/" + kJournalName);
  }
  if (::fsync(folder_.get()) != 0) return accountError("cannot write file", folderPath_);
  return Status::success();
}

Status ScanAccount::settle(int eccLogFolder, std::string& markedEvent, const RowSettled& rowSettled) const {
  markedEvent.clear();
  std::uint64_t journalSize = 0;
  // Asking for one byte more than the capacity makes an oversized journal fail in parseScanJournal
  // instead of passing as its own first 4096 bytes.
  const std::optional<std::string> content =
      readRegularAt(folder_.get(), kJournalName, 0, kScanJournalCapacity + 1, &journalSize);
  if (!content) {
    struct stat info {};
    if (::fstatat(folder_.get(), kJournalName, &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
      return Status::success();
    }
    return dropJournal();  // not a file the scan wrote
  }
  const std::optional<ScanJournal> journal = parseScanJournal(*content);
  // A marker beside a journal means the scan stopped between mark and dropJournal, so only the
  // removal is left to do.
  if (!journal || recorded(journal->eventName)) return dropJournal();

  std::uint64_t csvSize = 0;
  const std::optional<std::string> written =
      readRegularAt(eccLogFolder, journal->csvName, journal->offset, journal->text.size(), &csvSize);
  bool rowThere = written && *written == journal->text;
  // Completion needs a non-empty proper start of the text that ends exactly at the end of the
  // file. If other bytes follow or differ, nothing is appended and the event stays unmarked.
  if (written && !rowThere && !written->empty() && journal->text.starts_with(*written) &&
      csvSize == journal->offset + written->size()) {
    rowThere = completeRow(eccLogFolder, *journal, written->size());
  }
  if (rowThere) {
    // The callback runs before the marker exists, so a kill between the two makes the next settle
    // call it again for the same event.
    if (rowSettled) {
      if (Status status = rowSettled(*journal); status.failed()) return status;
    }
    if (Status status = mark(journal->eventName); status.failed()) return status;
    markedEvent = journal->eventName;
  }
  return dropJournal();
}

}  // namespace krlog::ecc_record
