#include "ecc_record/ecc_log_files.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ecc_record/capacity.h"
#include "ecc_record/file_descriptor.h"
#include "ecc_record/text_format.h"

namespace krlog::ecc_record {
namespace {

constexpr mode_t kDirectoryMode = 0775;

// Creates the directory, or gives an existing one its mode again.
void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), kDirectoryMode) != 0) ::chmod(path.c_str(), kDirectoryMode);
}

Status cannotWrite(const std::string& path) {
  return Status::error(formatText("Error: cannot write file(%s)\n", path.c_str()));
}

}  // namespace

Status prepareEccDirectories(RecorderState& state) {
  ::umask(002);
  state.eccLogDirectory = state.logDirectory + "/" + kEccLogName;
  state.eccBackupDirectory = state.logDirectory + "/" + kEccLogName + "_BAK";
  if (Status status = checkLength("ECC log directory", state.eccLogDirectory, kEccLogDirectoryCapacity);
      status.failed()) {
    return status;
  }
  if (Status status = checkLength("ECC backup directory", state.eccBackupDirectory, kEccBackupDirectoryCapacity);
      status.failed()) {
    return status;
  }
  makeDirectory(state.eccLogDirectory);
  makeDirectory(state.eccBackupDirectory);

  const group* eccGroup = ::getgrnam(kEccGroupName);
  if (eccGroup == nullptr) {
    return Status::failure(Channel::standardOutput, formatText("Error: groupid: %s not found.\n", kEccGroupName));
  }
  // Ownership is best effort: a directory that cannot be handed over shows up
  // later only if its CSV file cannot be opened.
  (void)!::chown(state.eccLogDirectory.c_str(), 0, eccGroup->gr_gid);
  (void)!::chown(state.eccBackupDirectory.c_str(), 0, eccGroup->gr_gid);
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

Status appendEccRecord(const std::string& csvPath, const EccRecord& record) {
  FileDescriptor file(::open(csvPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) return Status::error(formatText("Error: cannot open file(%s)\n", csvPath.c_str()));

  // The header test and the row happen under one lock; it goes with the close.
  while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return cannotWrite(csvPath);
  std::optional<char> lastByte;
  if (info.st_size > 0) {
    char byte = '\n';
    if (::pread(file.get(), &byte, 1, info.st_size - 1) != 1) byte = '\n';
    lastByte = byte;
  }

  const std::string text = eccLogAppendText(lastByte, record);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(file.get(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Disk full or I/O error: take back the part of the row that went out,
      // so that the file never ends in half a row.
      (void)!::ftruncate(file.get(), info.st_size);
      return cannotWrite(csvPath);
    }
    written += static_cast<std::size_t>(n);
  }
  if (!file.close()) return cannotWrite(csvPath);
  return Status::success();
}

}  // namespace krlog::ecc_record
