#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/result.h"
#include "common/unique_fd.h"
#include "sealcheck/refusal.h"

namespace krlog::sealcheck {

inline std::span<const std::uint8_t> textBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view bytesText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

using krlog::UniqueFd;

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

// Why a file's bytes could not be had: the refusal, and the errno of the
// call that failed when one did.
struct FileRefusal {
  Refusal refusal = Refusal::none;
  int sysError = 0;
};

// A file's bytes, read in one pass.
struct FileBytes {
  ByteBuffer buffer;
  std::size_t size = 0;

  std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
};

// Reads the whole file at `path` into memory. Files longer than `limit`
// bytes are refused with fileTooLarge without being read to the end. Pipes
// and devices are read until their end or the limit.
using FileRead = Result<FileBytes, FileRefusal>;
FileRead readWholeFile(const char* path, std::size_t limit);

// As readWholeFile, for a regular file (or a link to one) only. A FIFO, a
// device or a socket is refused with notRegularFile at once: it is neither
// waited for nor read. A directory is unreadable (EISDIR).
FileRead readRegularFile(const char* path, std::size_t limit);

}  // namespace krlog::sealcheck
