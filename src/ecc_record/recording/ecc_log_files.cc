#include "ecc_record/recording/ecc_log_files.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>

#include "common/unique_fd.h"
#include "common/write_whole.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/capacity.h"
#include "ecc_record/recording/recorder_limits.h"

namespace krlog::ecc_record {
namespace {

constexpr mode_t kDirectoryMode = 0775;

// "Error: <problem>(<path>)\n" about a CSV file.
Status csvError(const char* problem, const std::string& path) {
  return Status::error(formatText("Error: %s(%s)\n", problem, path.c_str()));
}

Status cannotWrite(const std::string& path) { return csvError("cannot write file", path); }

// One of the two ECC log folders under the log folder.
struct EccFolder {
  std::string name;
  const std::string* path;
  UniqueFd folder;
};

Status notAFolder(const EccFolder& entry) {
  return Status::error(formatText("Error: not a folder(%s)\n", entry.path->c_str()));
}

// Opens both folders, making those missing: a link or anything else in the
// place of either is refused before anything is made or changed. A folder
// that cannot be opened for another reason is left out (its CSV file cannot
// be opened later).
Status openEccFolders(int logFolder, std::span<EccFolder> folders) {
  // Opens the entry's folder when it is there; true unless something else is.
  const auto open = [logFolder](EccFolder& entry) {
    Result<UniqueFd> opened = openFolderAt(logFolder, entry.name);
    if (opened.ok()) entry.folder = std::move(opened.value());
    return opened.ok() || !metSomethingElse(opened.failure().sysError);
  };
  for (EccFolder& entry : folders) {
    if (!open(entry)) return notAFolder(entry);
  }
  for (EccFolder& entry : folders) {
    if (entry.folder.valid()) continue;
    (void)::mkdirat(logFolder, entry.name.c_str(), kDirectoryMode);
    if (!open(entry)) return notAFolder(entry);
  }
  return Status::success();
}

}  // namespace

Status prepareEccDirectories(int logFolder, const std::string& logDirectory, EccLogFolder& eccLog) {
  ::umask(002);
  eccLog.path = logDirectory + "/" + kEccLogName;
  const std::string eccBackupDirectory = logDirectory + "/" + kEccLogName + "_BAK";
  if (Status status = checkLength("ECC log directory", eccLog.path, kEccLogDirectoryCapacity);
      status.failed()) {
    return status;
  }
  if (Status status = checkLength("ECC backup directory", eccBackupDirectory, kEccBackupDirectoryCapacity);
      status.failed()) {
    return status;
  }
  std::array<EccFolder, 2> folders{{{kEccLogName, &eccLog.path, {}},
                                    {std::string(kEccLogName) + "_BAK", &eccBackupDirectory, {}}}};
  if (Status status = openEccFolders(logFolder, folders); status.failed()) return status;
  // Modes and ownership are best effort: a folder that cannot be handed over
  // shows up later only if its CSV file cannot be opened.
  for (const EccFolder& entry : folders) {
    if (entry.folder.valid()) (void)::fchmod(entry.folder.get(), kDirectoryMode);
  }

  const group* eccGroup = ::getgrnam(kEccGroupName);
  if (eccGroup == nullptr) {
    return Status::failure(Channel::standardOutput, formatText("Error: groupid: %s not found.\n", kEccGroupName));
  }
  for (const EccFolder& entry : folders) {
    if (entry.folder.valid()) (void)!::fchown(entry.folder.get(), 0, eccGroup->gr_gid);
  }
  eccLog.folder = std::move(folders[0].folder);
  return Status::success();
}

std::string eccLogAppendText(std::optional<char> lastByte, const EccRecord& record) {
  std::string text;
  if (!lastByte) {
    text = kEccLogHeader;
  } else if (*lastByte != '\n') {
    text = "\n";
  }
  text += formatEccRow(record);
  return text;
}

Status appendEccRecord(int folder, const std::string& name, const std::string& csvPath, const EccRecord& record,
                       const AppendNotice& notice, LockDeadline lockDeadline) {
  // Never through a link, and never into a file that has other names: the
  // row would land wherever the link or the other name points.
  UniqueFd file(::openat(folder, name.c_str(),
                               O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (!file.valid()) return csvError(errno == ELOOP ? "not a regular file" : "cannot open file", csvPath);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return cannotWrite(csvPath);
  if (!S_ISREG(info.st_mode)) return csvError("not a regular file", csvPath);
  if (info.st_nlink > 1) return csvError("file has other links", csvPath);

  // The header test and the row happen under one lock; it goes with the close.
  if (!lockBy(file.get(), LOCK_EX, lockDeadline)) return csvError("file locked by another process", csvPath);
  if (::fstat(file.get(), &info) != 0) return cannotWrite(csvPath);
  std::optional<char> lastByte;
  if (info.st_size > 0) {
    char byte = '\n';
    if (::pread(file.get(), &byte, 1, info.st_size - 1) != 1) byte = '\n';
    lastByte = byte;
  }

  const std::string text = eccLogAppendText(lastByte, record);
  if (notice) {
    if (Status status = notice(name, static_cast<std::uint64_t>(info.st_size), text); status.failed()) return status;
  }
  if (!writeWhole(file.get(), text).ok()) {
    // Disk full or I/O error: take back the part of the row that went out,
    // so that the file never ends in half a row.
    (void)!::ftruncate(file.get(), info.st_size);
    return cannotWrite(csvPath);
  }
  if (notice && ::fdatasync(file.get()) != 0) return cannotWrite(csvPath);
  if (!file.close().ok()) return cannotWrite(csvPath);
  return Status::success();
}

}  // namespace krlog::ecc_record
