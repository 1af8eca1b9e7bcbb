/*
 * Opens a path first and checks the type on the open descriptor, so the file that was checked is
 * the file that is read.
 */
#include "analysis/platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace krlog::analysis {

UniqueFd openRegularFile(const std::string& path) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  // Callers expect ordinary blocking reads, so the flag is taken off again.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return fd;
}

UniqueFile openRegularStream(const std::string& path) {
  UniqueFd fd = openRegularFile(path);
  if (!fd.valid()) return nullptr;
  UniqueFile stream(::fdopen(fd.get(), "r"));
  // fdopen() takes the descriptor over only on success; after a failure `fd` still closes it.
  if (stream) fd.release();
  return stream;
}

}  // namespace krlog::analysis
