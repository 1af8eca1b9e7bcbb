/*
 * Opens files and listings relative to a folder descriptor, and sorts a failed open by its error
 * into the outcomes callers tell apart.
 */
#include "ecc_record/platform/no_follow.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/regular_file.h"

namespace krlog::ecc_record {

InputOpen openRegularInput(int folder, const std::string& name, UniqueFd& file) {
  Result<RegularFile> opened = openRegularAt(folder, name, Links::refuse);
  if (opened.ok()) {
    file = std::move(opened.value().fd);
    return InputOpen::opened;
  }
  file.reset();
  const Error& failure = opened.failure();
  if (isNotRegularFile(failure) || failure.sysError == EISDIR) return InputOpen::notARegularFile;
  return failure.sysError == ENOENT ? InputOpen::missing : InputOpen::cannotOpen;
}

bool metSomethingElse(int error) { return error == ELOOP || error == ENOTDIR; }

FolderListing listFolder(int folder) {
  // Opening "." gives a read position of its own; a dup would share the folder's, and a second
  // listing would start where the first stopped.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return FolderListing(nullptr, ::closedir);
  FolderListing listing(::fdopendir(listed), ::closedir);
  // fdopendir owns the descriptor only when it succeeds, so a failure leaves it to be closed here.
  if (!listing) ::close(listed);
  return listing;
}

}  // namespace krlog::ecc_record
