/*
 * Opens through the shared openRegularAt, reducing every failure to an empty handle.
 */
#include "analysis/platform/regular_file.h"

#include <fcntl.h>

#include "common/regular_file.h"

namespace krlog::analysis {

UniqueFd openRegularFile(const std::string& path) {
  return openRegularAt(AT_FDCWD, path, Links::follow).valueOr(RegularFile()).fd;
}

UniqueFile openRegularStream(const std::string& path) {
  UniqueFd fd = openRegularFile(path);
  if (!fd.valid()) return nullptr;
  UniqueFile stream(::fdopen(fd.get(), "r"));
  // The stream closes the descriptor from here on; if fdopen failed, `fd` still does.
  if (stream) fd.release();
  return stream;
}

}  // namespace krlog::analysis
