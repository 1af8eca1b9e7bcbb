/*
 * Builds the message for an Error; strerror reads the stored sysError, not the current errno.
 */
#include "common/result.h"

#include <cstring>

namespace krlog {

std::string Error::text() const {
  if (sysError == 0) return context;
  return context + ": " + std::strerror(sysError);
}

}  // namespace krlog
