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

struct PipeCloser {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};
// A read pipe on a shell command; closing it waits for the command.
using UniquePipe = std::unique_ptr<std::FILE, PipeCloser>;

// A file descriptor closed when it goes out of scope.
using krlog::UniqueFd;

}  // namespace krlog::analysis
