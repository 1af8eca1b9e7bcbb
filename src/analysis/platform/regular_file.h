#pragma once

#include <string>

#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// Opens `path` for reading only when it is a regular file (links followed;
// see openRegularAt).
// A FIFO, a device, a folder or a socket is refused like a missing file, and
// without waiting: the open does not block, and nothing is read from it.
UniqueFd openRegularFile(const std::string& path);

// The same, as a stream.
UniqueFile openRegularStream(const std::string& path);

}  // namespace krlog::analysis
