#pragma once

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "common/unique_fd.h"

namespace krlog::analysis {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// A stream closed when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// A file descriptor closed when it goes out of scope.
using krlog::UniqueFd;

}  // namespace krlog::analysis
