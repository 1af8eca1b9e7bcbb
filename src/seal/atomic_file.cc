/*
 * Writes a file under a temporary name in the target's directory and gives it its final name once
 * the data is synced. Every step before that can fail without touching the target, and a guard
 * object then removes the temporary file. Replacing uses rename(), while keeping an existing file
 * uses link(), which leaves the check for the name to the kernel in one step.
 */
#include "seal/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sealcheck/file_io.h"

namespace krlog::seal {
namespace {

std::string failure(const char* what, int sysError) { return std::string(what) + ": " + std::strerror(sysError); }

// Removes the temporary name unless the file was renamed away from it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  // A copy would unlink the same name a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // An empty path tells the destructor that there is nothing to remove.
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

// Makes the new name itself durable. Errors are ignored because the file is already in place by
// then.
void syncDirectory(const std::filesystem::path& directory) {
  sealcheck::UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) static_cast<void>(::fsync(fd.get()));
}

}  // namespace

mode_t underUmask(mode_t mode) {
  // umask() reports the old mask only by setting a new one, so it is set to 0 and put back at
  // once. With a mask of 022, mode 0666 becomes 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode,
                                ExistingFile existing) {
  const std::filesystem::path target(path);
  std::filesystem::path directory = target.parent_path();
  // A bare file name has no parent path, and an empty one could not be opened for the sync.
  if (directory.empty()) directory = ".";
  // A hidden temporary beside the target, so the final rename stays on one file system.
  std::string temporaryName = ".";
  temporaryName += target.filename().string();
  temporaryName += ".XXXXXX";
  std::string pattern = (directory / temporaryName).string();
  // mkostemp writes the chosen name over the X characters in pattern, so the guard below gets the
  // real name. For /m/k.prom the file is /m/.k.prom. and six characters.
  sealcheck::UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) return failure("cannot create a temporary file", errno);
  TemporaryFile temporary(pattern);

  // mkostemp creates the file for its owner only. fchmod ignores the umask, so a caller who wants
  // it applied passes the mode through underUmask first.
  if (::fchmod(fd.get(), mode) != 0) return failure("cannot set the file mode", errno);
  if (const int error = sealcheck::writeAll(fd.get(), bytes); error != 0) return failure("cannot write", error);
  // Syncing comes before the move; otherwise a crash could leave the final name on incomplete
  // data.
  if (::fsync(fd.get()) != 0) return failure("cannot sync", errno);
  // Closed by hand because a late write error can show up here, while the target is still
  // untouched.
  if (const int error = fd.close(); error != 0) return failure("cannot write", error);

  if (existing == ExistingFile::replace) {
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return failure("cannot move into place", errno);
    // The temporary name no longer exists after the rename, so the guard must not unlink it.
    temporary.keep();
  } else if (::link(temporary.path().c_str(), path.c_str()) != 0) {
    // link() refuses an existing target, unlike rename(); the temporary name
    // goes away with `temporary` either way.
    return errno == EEXIST ? std::string("already exists; not overwritten") : failure("cannot create", errno);
  }
  syncDirectory(directory);
  return "";
}

}  // namespace krlog::seal
