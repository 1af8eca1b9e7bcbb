/*
 * Writes content to a temporary file beside the target and then gives it the target's name in one
 * step. A path is split into an open folder descriptor and a bare file name; creating, renaming,
 * linking and removing all go through that descriptor, so both names stay in one folder even if
 * its path changes meanwhile. The object owning the temporary file cleans up on early returns.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/hex_digits.h"
#include "common/unique_fd.h"
#include "common/write_whole.h"

namespace krlog {

namespace {

constexpr int kNameAttempts = 16;

// The temporary file, removed when it goes unless it was renamed away.
class TemporaryFile {
 public:
  TemporaryFile(int folder, std::string name, UniqueFd fd)
      : folder_(folder), name_(std::move(name)), fd_(std::move(fd)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Also runs after a successful link, where only the target's name should remain. After a rename
  // the old name is no longer this object's, and unlinking it could remove a file made there
  // since.
  ~TemporaryFile() {
    if (!renamed_) ::unlinkat(folder_, name_.c_str(), 0);
  }

  int fd() const { return fd_.get(); }
  Status close() { return fd_.close(); }
  Status renameTo(const std::string& target) {
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return Error::fromErrno("rename");
    renamed_ = true;
    return {};
  }
  // A second name for the file; the temporary one still goes.
  Status linkTo(const std::string& target) const {
    if (::linkat(folder_, name_.c_str(), folder_, target.c_str(), 0) != 0) return Error::fromErrno("link");
    return {};
  }

 private:
  int folder_;
  std::string name_;
  UniqueFd fd_;
  bool renamed_ = false;
};

std::optional<TemporaryFile> createTemporary(int folder, const std::string& targetName, const Replacement& how,
                                             Error& failure) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = how.temporaryName(targetName, attempt);
    UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, how.mode));
    // Built in place inside the optional, since the class can be neither copied nor moved: a
    // second owner would unlink the file while the first still used it.
    if (fd.valid()) return std::optional<TemporaryFile>(std::in_place, folder, std::move(name), std::move(fd));
    if (errno != EEXIST) {
      failure = Error::fromErrno("create temporary file");
      return std::nullopt;
    }
  }
  failure = Error{EEXIST, "create temporary file"};
  return std::nullopt;
}

Status syncFolder(int folder) {
  if (::fsync(folder) != 0) return Error::fromErrno("flush folder");
  return {};
}

}  // namespace

std::string randomTemporaryName(std::string_view targetName, int /*attempt*/) {
  std::array<std::uint8_t, 8> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    // Without random bytes, the process id and a counter still tell runs apart.
    static unsigned counter = 0;
    // The process id fills the upper 32 bits and the counter the lower: process 5 gets 0x500000001
    // on its first fallback, 0x500000002 on the next.
    const auto mix = static_cast<std::uint64_t>(::getpid()) << 32 | ++counter;
    std::memcpy(bytes.data(), &mix, bytes.size());
  }
  std::string name = "." + std::string(targetName) + ".";
  for (std::uint8_t b : bytes) appendHexByte(name, b, HexCase::lower);
  return name + ".tmp";
}

Status replaceFileAt(int folder, const std::string& name, std::string_view content, const Replacement& how) {
  // The name is resolved relative to the folder, so a slash could lead out of it. A path ending in
  // a slash arrives here with an empty name.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return Error{EINVAL, "not a file name"};
  }
  Error failure;
  std::optional<TemporaryFile> temporary = createTemporary(folder, name, how, failure);
  if (!temporary) return failure;

  if (::fchmod(temporary->fd(), how.mode) != 0) return Error::fromErrno("set mode");
  if (Status written = writeWhole(temporary->fd(), content); !written.ok()) return written;
  // Flushed before the target's name is given, or a crash could leave that name on a file whose
  // content never reached the disk.
  if (::fsync(temporary->fd()) != 0) return Error::fromErrno("flush");
  if (Status closed = temporary->close(); !closed.ok()) return closed;
  if (how.existing == ExistingFile::keep) {
    if (Status linked = temporary->linkTo(name); !linked.ok()) return linked;
  } else if (Status renamed = temporary->renameTo(name); !renamed.ok()) {
    return renamed;
  }
  // The new name is on disk only once the folder is.
  return syncFolder(folder);
}

Status replaceFile(const std::string& path, std::string_view content, const Replacement& how) {
  const std::size_t slash = path.rfind('/');
  // "m.prom" gives the folder ".", "/m.prom" gives "/" and "a/b/m.prom" gives "a/b"; without the
  // middle case a file in the root would get an empty folder path.
  const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Error::fromErrno("open folder");
  return replaceFileAt(folder.get(), name, content, how);
}

}  // namespace krlog
