#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "common/result.h"
#include "common/unique_fd.h"

namespace krlog {

// Whether an open may go through a symbolic link in the last step of a name.
enum class Links { follow, refuse };

// An open regular file and what fstat said of it when it was opened.
struct RegularFile {
  UniqueFd fd;
  struct stat info {};
};

// Opens `name` relative to the folder descriptor `folder` (AT_FDCWD for a
// path) for reading, as a regular file only. The open neither waits nor takes
// a terminal (O_NONBLOCK, O_NOCTTY), so a FIFO or a device in the file's
// place is refused at once, unread; the file then reads as a blocking one.
// Failures carry the errno: ENOENT for no such entry, ELOOP for a link when
// links are refused, EISDIR for a folder; anything else that is not a
// regular file (FIFO, device) fails with errno 0 and the context
// kNotRegularFile. A socket, or a device without a driver, cannot be opened
// at all: ENXIO.
Result<RegularFile> openRegularAt(int folder, const std::string& name, Links links);

inline constexpr const char* kNotRegularFile = "not a regular file";

// Whether a failure of openRegularAt met something other than a regular file
// or folder at the name.
inline bool isNotRegularFile(const Error& error) { return error.sysError == 0 && error.context == kNotRegularFile; }

// Opens `name` below `folder` as a folder, never through a link: ELOOP or
// ENOTDIR for a link or anything that is not a folder.
Result<UniqueFd> openFolderAt(int folder, const std::string& name);

}  // namespace krlog
