#include "ecc_summary/backward_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krlog::ecc_summary {

OpenStatus BackwardLineReader::open(const std::string& path, std::optional<BackwardLineReader>& reader,
                                    std::size_t blockSize) {
  // Non-blocking, so that a FIFO in the log's place cannot hang the open.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return errno == ENOENT ? OpenStatus::missing : OpenStatus::unreadable;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return OpenStatus::unreadable;
  reader.emplace(std::move(fd), info.st_size, blockSize);
  return OpenStatus::opened;
}

BackwardLineReader::BackwardLineReader(UniqueFd fd, off_t fileSize, std::size_t blockSize)
    : fd_(std::move(fd)), blockSize_(std::max<std::size_t>(blockSize, 1)), bufferStart_(fileSize) {}

bool BackwardLineReader::next(std::string_view& line) {
  if (exhausted_) return false;
  if (!started_) {
    started_ = true;
    if (bufferStart_ == 0) {
      exhausted_ = true;
      return false;
    }
    if (!readPreviousBlock()) return false;
    // The newline that ends the last line does not open another line.
    if (buffer_[pending_ - 1] == '\n') --pending_;
  }
  for (;;) {
    const auto* newline = static_cast<const char*>(::memrchr(buffer_.get(), '\n', pending_));
    if (newline != nullptr) {
      const auto lineStart = static_cast<std::size_t>(newline - buffer_.get()) + 1;
      line = std::string_view(buffer_.get() + lineStart, pending_ - lineStart);
      pending_ = lineStart - 1;
      return true;
    }
    if (bufferStart_ == 0) {
      line = std::string_view(buffer_.get(), pending_);
      exhausted_ = true;
      return true;
    }
    if (!readPreviousBlock()) return false;
  }
}

bool BackwardLineReader::readPreviousBlock() {
  const auto blockLength = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(blockSize_), bufferStart_));
  const std::size_t needed = blockLength + pending_;
  if (needed > capacity_) {
    // Grows only while one line spans blocks; never beyond the bytes from
    // the file's start to the end of that line.
    const std::size_t upToLineEnd = static_cast<std::size_t>(bufferStart_) + pending_;
    const std::size_t capacity = std::min(std::max(needed, capacity_ + capacity_ / 2), upToLineEnd);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (pending_ > 0) std::memcpy(grown.get() + blockLength, buffer_.get(), pending_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  } else if (pending_ > 0) {
    std::memmove(buffer_.get() + blockLength, buffer_.get(), pending_);
  }

  const off_t blockStart = bufferStart_ - static_cast<off_t>(blockLength);
  std::size_t done = 0;
  while (done < blockLength) {
    const ssize_t got = ::pread(fd_.get(), buffer_.get() + done, blockLength - done, blockStart + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A read error, or the file was cut short while being read.
      failed_ = true;
      exhausted_ = true;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  bufferStart_ = blockStart;
  pending_ += blockLength;
  return true;
}

}  // namespace krlog::ecc_summary
