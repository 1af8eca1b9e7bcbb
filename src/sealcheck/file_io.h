#pragma once

#include <cstddef>
#include <cstdint>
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

// Memory for a whole file, taken straight from the kernel as anonymous
// pages. Large buffers ask for huge pages: faulting in a 50 MB table page by
// page costs more than checking its signature.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer();

  // Grows to at least `capacity` bytes, keeping the content. False when the
  // memory cannot be had; the buffer is then unchanged.
  bool reserve(std::size_t capacity);
  void release();

  std::uint8_t* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// A file's bytes, read in one pass, or why they could not be read.
struct FileBytes {
  Refusal refusal = Refusal::none;
  int sysError = 0;
  ByteBuffer buffer;
  std::size_t size = 0;

  std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
};

// Reads the whole file at `path` into memory. Files longer than `limit`
// bytes are refused with fileTooLarge without being read to the end. Pipes
// and devices are read until their end or the limit.
FileBytes readWholeFile(const char* path, std::size_t limit);

// As readWholeFile, for a regular file (or a link to one) only. A FIFO, a
// device or a socket is refused with notRegularFile at once: it is neither
// waited for nor read. A directory is unreadable (EISDIR).
FileBytes readRegularFile(const char* path, std::size_t limit);

// Writes all of `bytes` to `fd` in large pieces, going on after short writes
// and interrupted calls. Returns 0, or the errno of the failed write.
int writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace krlog::sealcheck
