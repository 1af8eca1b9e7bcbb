#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "sealcheck/refusal.h"

namespace krlog::sealcheck {

inline std::span<const std::uint8_t> textBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view bytesText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Owns one open file descriptor.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  // Closes now; returns the errno of a failed close, else 0.
  int close();

 private:
  int fd_;
};

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

// A file's bytes, read in one pass, or why they could not be read.
struct FileBytes {
  Refusal refusal = Refusal::none;
  int sysError = 0;
  std::unique_ptr<std::uint8_t, FreeDeleter> data;
  std::size_t size = 0;

  std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// Reads the whole file at `path` into memory. Files longer than `limit`
// bytes are refused with fileTooLarge without being read to the end.
FileBytes readWholeFile(const char* path, std::size_t limit);

// Writes all of `bytes` to `fd` in large pieces, going on after short writes
// and interrupted calls. Returns 0, or the errno of the failed write.
int writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace krlog::sealcheck
