#include "sealcheck/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace krlog::sealcheck {
namespace {

constexpr std::size_t kFirstReadCapacity = std::size_t{64} << 10;
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() { close(); }

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int UniqueFd::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 || errno == EINTR ? 0 : errno;
}

FileBytes readWholeFile(const char* path, std::size_t limit) {
  FileBytes file;
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    file.refusal = errno == ENOENT ? Refusal::fileMissing : Refusal::fileUnreadable;
    file.sysError = errno == ENOENT ? 0 : errno;
    return file;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    file.refusal = Refusal::fileUnreadable;
    file.sysError = errno;
    return file;
  }
  if (S_ISDIR(info.st_mode)) {
    file.refusal = Refusal::fileUnreadable;
    file.sysError = EISDIR;
    return file;
  }
  // A regular file's size is known up front; one byte more tells whether it
  // grew while being read. Other files grow the buffer as they are read.
  std::size_t capacity = kFirstReadCapacity;
  if (S_ISREG(info.st_mode)) {
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (fileSize > limit) {
      file.refusal = Refusal::fileTooLarge;
      return file;
    }
    capacity = static_cast<std::size_t>(fileSize) + 1;
  }
  capacity = std::min(capacity, limit + 1);
  file.data.reset(static_cast<std::uint8_t*>(std::malloc(capacity)));
  if (!file.data) {
    file.refusal = Refusal::outOfMemory;
    return file;
  }
  for (;;) {
    if (file.size == capacity) {
      if (capacity > limit) {
        file.refusal = Refusal::fileTooLarge;
        file.data.reset();
        file.size = 0;
        return file;
      }
      const std::size_t grown = std::min(capacity * 2, limit + 1);
      auto* bigger = static_cast<std::uint8_t*>(std::realloc(file.data.get(), grown));
      if (bigger == nullptr) {
        file.refusal = Refusal::outOfMemory;
        file.data.reset();
        file.size = 0;
        return file;
      }
      static_cast<void>(file.data.release());
      file.data.reset(bigger);
      capacity = grown;
    }
    const ssize_t got = ::read(fd.get(), file.data.get() + file.size, capacity - file.size);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      file.refusal = Refusal::fileUnreadable;
      file.sysError = errno;
      file.data.reset();
      file.size = 0;
      return file;
    }
    file.size += static_cast<std::size_t>(got);
  }
  if (file.size > limit) {
    file.refusal = Refusal::fileTooLarge;
    file.data.reset();
    file.size = 0;
  }
  return file;
}

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kWriteChunk);
    const ssize_t written = ::write(fd, bytes.data(), piece);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace krlog::sealcheck
