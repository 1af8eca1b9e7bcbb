#pragma once

#include <string>

#include "common/result.h"

namespace krlog::analysis {

// The SHA-256 of the regular file at `path` (links followed, as the reader
// program follows them), in lower-case hexadecimal.
Result<std::string> fileDigest(const std::string& path);

}  // namespace krlog::analysis
