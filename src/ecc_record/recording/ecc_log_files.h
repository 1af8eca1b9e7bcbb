#pragma once

#include <optional>
#include <string>

#include "common/unique_fd.h"
#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/platform/file_lock.h"
#include "ecc_record/recording/append_notice.h"

namespace krlog::ecc_record {

// The ECC log folder as a run uses it.
struct EccLogFolder {
  std::string path;  // <logDirectory>/ECCLOG, for messages
  UniqueFd folder;   // open, or closed when it could not be opened
};

// Sets the umask to 002, makes sure ECCLOG and ECCLOG_BAK exist in the log
// folder (logDirectory names it in messages) with mode 0775 and hands both to
// root and the group "kradmin", all through descriptors opened without
// following links; gives ECCLOG's path and ECCLOG open in eccLog. Fails,
// changing nothing, when either is a link or no folder; fails on standard
// output when the group does not exist.
Status prepareEccDirectories(int logFolder, const std::string& logDirectory, EccLogFolder& eccLog);

// What goes to the end of a CSV file for one row, given the file's last byte
// (none for an empty file): the header first on an empty file, a newline
// first after a last line that lacks one, then the row.
std::string eccLogAppendText(std::optional<char> lastByte, const EccRecord& record);

// Appends the row to the CSV file `name` of the folder (created with mode
// 0666 under the umask), under an exclusive advisory lock so that concurrent
// recorders neither interleave rows nor write the header twice. A row that
// cannot be written whole is taken back and the run fails. A file that is a
// link, no regular file or one with other hard links is refused untouched.
// csvPath names the file in messages. A notice, when given, hears of the
// append before it happens, and the row is synced before the file is closed.
// A lock still held by another at `lockDeadline` fails the run, the file
// untouched: "Error: file locked by another process(<csvPath>)\n".
Status appendEccRecord(int folder, const std::string& name, const std::string& csvPath, const EccRecord& record,
                       const AppendNotice& notice = {},
                       LockDeadline lockDeadline = lockDeadlineAfter(kCsvLockWait));

}  // namespace krlog::ecc_record
