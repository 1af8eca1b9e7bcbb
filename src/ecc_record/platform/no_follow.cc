#include "ecc_record/platform/no_follow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace krlog::ecc_record {

InputOpen openRegularInput(int folder, const std::string& name, UniqueFd& file) {
  file = UniqueFd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return errno == ENOENT ? InputOpen::missing : InputOpen::cannotOpen;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return InputOpen::cannotOpen;
  if (!S_ISREG(info.st_mode)) return InputOpen::notARegularFile;
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return InputOpen::cannotOpen;
  return InputOpen::opened;
}

UniqueFd openFolderAt(int folder, const std::string& name) {
  return UniqueFd(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool metSomethingElse(int error) { return error == ELOOP || error == ENOTDIR; }

FolderListing listFolder(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return FolderListing(nullptr, ::closedir);
  FolderListing listing(::fdopendir(listed), ::closedir);
  if (!listing) ::close(listed);
  return listing;
}

}  // namespace krlog::ecc_record
