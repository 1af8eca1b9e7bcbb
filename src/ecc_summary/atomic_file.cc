/*
 * Writes content to a file by filling a temporary file beside the target and renaming it into
 * place. The steps run in a fixed order: open the folder, create the temporary file under an
 * unused name, set its mode, write, flush, close, rename, flush the folder. The first step that
 * fails ends the run with a message built from the path, the step and the system error. Until the
 * rename succeeds, a guard object owns the temporary file and unlinks it on each early return.
 */
#include "ecc_summary/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/unique_fd.h"
#include "common/write_whole.h"

namespace krlog::ecc_summary {

namespace {

constexpr int kNameAttempts = 16;
constexpr mode_t kFileMode = 0644;

std::string failure(const std::string& path, const char* what, int error) {
  return "Error: cannot write file(" + path + "): " + what + ": " + std::strerror(error) + "\n";
}

// The temporary file, removed when it goes unless it was renamed.
class TemporaryFile {
 public:
  // The folder descriptor is borrowed, not owned: it must stay open until this object is
  // destroyed, as both the rename and the removal go through it.
  TemporaryFile(int folder, std::string name, UniqueFd fd)
      : folder_(folder), name_(std::move(name)), fd_(std::move(fd)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!renamed_) ::unlinkat(folder_, name_.c_str(), 0);
  }

  int fd() const { return fd_.get(); }
  // Closes the file, reporting what close says.
  Status close() { return fd_.close(); }
  bool renameTo(const std::string& target) {
    // Set only by a rename that succeeded, so a failed one still leaves the destructor to remove
    // the file.
    renamed_ = ::renameat(folder_, name_.c_str(), folder_, target.c_str()) == 0;
    return renamed_;
  }

 private:
  int folder_;
  std::string name_;
  UniqueFd fd_;
  bool renamed_ = false;
};

}  // namespace

std::string randomTemporaryName(std::string_view targetName, int /*attempt*/) {
  std::array<std::uint8_t, 8> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    // Without random bytes, the process id and a counter still tell runs apart.
    static unsigned counter = 0;
    // The shift binds before the OR: process id 5 on its first call here gives 0x500000001, the id
    // above and the counter below.
    const auto mix = static_cast<std::uint64_t>(::getpid()) << 32 | ++counter;
    std::memcpy(bytes.data(), &mix, bytes.size());
  }
  std::string name = "." + std::string(targetName) + ".";
  for (std::uint8_t b : bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    name += kHex[b >> 4];
    name += kHex[b & 0xF];
  }
  return name + ".tmp";
}

std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view content,
                                                 const TemporaryName& temporaryName) {
  const std::size_t slash = path.rfind('/');
  // "out/a.prom" gives folder "out", "a.prom" gives "." and "/a.prom" gives "/", where the plain
  // substring would be empty.
  const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string targetName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (targetName.empty() || targetName == "." || targetName == "..") return failure(path, "not a file name", EINVAL);

  const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return failure(path, "open folder", errno);

  std::optional<TemporaryFile> temporary;
  // Only a name already taken leads to another attempt; other errors would likely recur and are
  // reported at once.
  for (int attempt = 0; attempt < kNameAttempts && !temporary; ++attempt) {
    std::string name = temporaryName(targetName, attempt);
    UniqueFd fd(::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (fd.valid()) {
      temporary.emplace(folder.get(), std::move(name), std::move(fd));
    } else if (errno != EEXIST) {
      return failure(path, "create temporary file", errno);
    }
  }
  if (!temporary) return failure(path, "create temporary file", EEXIST);

  // The mode is set whatever the umask.
  if (::fchmod(temporary->fd(), kFileMode) != 0) return failure(path, "set mode", errno);
  if (const Status written = writeWhole(temporary->fd(), content); !written.ok()) {
    return failure(path, "write", written.failure().sysError);
  }
  // Flushed before the rename, so that a crash cannot leave the target's name on content that
  // never reached the disk.
  if (::fsync(temporary->fd()) != 0) return failure(path, "flush", errno);
  // Closed by hand before the rename, since an error from close can then still stop the
  // replacement.
  if (const Status closed = temporary->close(); !closed.ok()) return failure(path, "close", closed.failure().sysError);
  if (!temporary->renameTo(targetName)) return failure(path, "rename", errno);
  // The new name is on disk only once the folder is.
  if (::fsync(folder.get()) != 0) return failure(path, "flush folder", errno);
  return std::nullopt;
}

}  // namespace krlog::ecc_summary
