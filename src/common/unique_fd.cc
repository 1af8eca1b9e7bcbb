/*
 * Empties the owner before ::close reports, so the destructor cannot close the number twice.
 */
#include "common/unique_fd.h"

#include <cerrno>

namespace krlog {

Status UniqueFd::close() {
  if (fd_ < 0) return {};
  if (::close(release()) != 0 && errno != EINTR) return Error::fromErrno("close");
  return {};
}

}  // namespace krlog
