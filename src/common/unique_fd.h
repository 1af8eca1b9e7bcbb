#pragma once

#include <unistd.h>

#include <utility>

#include "common/result.h"

namespace krlog {

// Owns one open file descriptor and closes it when it goes.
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
  // Gives up ownership: the descriptor is the caller's to close.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held, if any, and holds `fd` instead.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and says whether that worked: the last write to a file can
  // fail only here. The descriptor is gone either way, so an EINTR is not
  // retried (on Linux the descriptor is already released); it is reported as
  // success because nothing written was lost to it. Closing an empty owner
  // succeeds.
  Status close();

 private:
  int fd_ = -1;
};

}  // namespace krlog
