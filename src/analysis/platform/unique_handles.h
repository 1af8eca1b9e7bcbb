#pragma once

#include <cstdio>
#include <memory>

#include <unistd.h>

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
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace krlog::analysis
