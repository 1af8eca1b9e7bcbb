/*
 * Opens files and folders relative to a folder descriptor, and hands out a file only once its type
 * is known to be regular.
 */
#include "common/regular_file.h"

#include <cerrno>

namespace krlog {

Result<RegularFile> openRegularAt(int folder, const std::string& name, Links links) {
  const int noFollow = links == Links::refuse ? O_NOFOLLOW : 0;
  RegularFile file;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; it is cleared below once
  // the type is known.
  file.fd = UniqueFd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
  if (!file.fd.valid()) return Error::fromErrno("open");
  // Asking the descriptor, not the name, describes the very file that was opened.
  if (::fstat(file.fd.get(), &file.info) != 0) return Error::fromErrno("stat");
  if (S_ISDIR(file.info.st_mode)) return Error{EISDIR, "open"};
  if (!S_ISREG(file.info.st_mode)) return Error{0, kNotRegularFile};
  const int flags = ::fcntl(file.fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Error::fromErrno("fcntl");
  return file;
}

Result<UniqueFd> openFolderAt(int folder, const std::string& name) {
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return Error::fromErrno("open folder");
  return fd;
}

}  // namespace krlog
