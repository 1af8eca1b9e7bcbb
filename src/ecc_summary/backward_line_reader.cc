#include "ecc_summary/backward_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krlog::ecc_summary {

OpenStatus BackwardLineReader::open(const std::string& path, std::optional<BackwardLineReader>& reader,
                                    std::size_t blockSize, LogLinks links) {
  Result<RegularFile> file = openRegularAt(AT_FDCWD, path, links);
  if (!file.ok()) return file.failure().sysError == ENOENT ? OpenStatus::missing : OpenStatus::unreadable;
  reader.emplace(std::move(file.value().fd), file.value().info.st_size, blockSize);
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
    const auto* newline = static_cast<const char*>(::memrchr(buffer_.get(), '\n', pending_ - searched_));
    if (newline != nullptr) {
      const auto lineStart = static_cast<std::size_t>(newline - buffer_.get()) + 1;
      line = std::string_view(buffer_.get() + lineStart, pending_ - lineStart);
      pending_ = lineStart - 1;
      searched_ = 0;
      return true;
    }
    searched_ = pending_;
    if (bufferStart_ == 0) {
      line = std::string_view(buffer_.get(), pending_);
      exhausted_ = true;
      return true;
    }
    // A line that already fills a block is found whole before it is read
    // again, so that no byte of it is searched or read more than twice.
    const bool readMore = pending_ < blockSize_ ? readPreviousBlock() : readLongLine();
    if (!readMore) return false;
  }
}

bool BackwardLineReader::readPreviousBlock() {
  const auto blockLength = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(blockSize_), bufferStart_));
  // Room for this block and a pending part shorter than a block, up to the
  // bytes left to read.
  reserve(std::max(blockLength + pending_, std::min(2 * blockSize_, static_cast<std::size_t>(bufferStart_) + pending_)),
          pending_);
  if (pending_ > 0) std::memmove(buffer_.get() + blockLength, buffer_.get(), pending_);
  const off_t blockStart = bufferStart_ - static_cast<off_t>(blockLength);
  if (!readAt(blockStart, buffer_.get(), blockLength)) return false;
  bufferStart_ = blockStart;
  pending_ += blockLength;
  return true;
}

bool BackwardLineReader::readLongLine() {
  const off_t lineEnd = bufferStart_ + static_cast<off_t>(pending_);
  std::size_t separators = countSeparators(buffer_.get(), pending_);
  // Going back a block at a time through the buffer to the newline before
  // the line; the pending part is read again below.
  off_t from = 0;
  for (off_t scanEnd = bufferStart_; scanEnd > 0;) {
    const auto length = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(blockSize_), scanEnd));
    const off_t scanStart = scanEnd - static_cast<off_t>(length);
    if (!readAt(scanStart, buffer_.get(), length)) return false;
    if (const auto* newline = static_cast<const char*>(::memrchr(buffer_.get(), '\n', length))) {
      from = scanStart + (newline - buffer_.get());  // the newline stays in front of the line
      separators += countSeparators(newline + 1, static_cast<std::size_t>(buffer_.get() + length - newline - 1));
      break;
    }
    separators += countSeparators(buffer_.get(), length);
    scanEnd = scanStart;
  }
  if (separators < separatorFloor_) {
    // No row: only the newline in front of it (if any) is kept, so that the
    // line is handed out empty.
    bufferStart_ = from;
    pending_ = from > 0 ? 1 : 0;
    buffer_[0] = '\n';
    searched_ = 0;
    return true;
  }
  const auto length = static_cast<std::size_t>(lineEnd - from);
  reserve(length, 0);
  if (!readAt(from, buffer_.get(), length)) return false;
  bufferStart_ = from;
  pending_ = length;
  searched_ = length - 1;  // all but the newline in front, if there is one
  return true;
}

std::size_t BackwardLineReader::countSeparators(const char* text, std::size_t length) const {
  if (separatorFloor_ == 0) return 0;
  return static_cast<std::size_t>(std::count(text, text + length, separator_));
}

void BackwardLineReader::reserve(std::size_t size, std::size_t keep) {
  if (size <= capacity_) return;
  // With nothing to keep the old buffer goes first, so that a long line
  // never has two buffers of its size at once.
  if (keep == 0) {
    buffer_.reset();
    capacity_ = 0;
  }
  auto grown = std::make_unique_for_overwrite<char[]>(size);
  if (keep > 0) std::memcpy(grown.get(), buffer_.get(), keep);
  buffer_ = std::move(grown);
  capacity_ = size;
}

bool BackwardLineReader::readAt(off_t offset, char* out, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd_.get(), out + done, length - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A read error, or the file was cut short while being read.
      failed_ = true;
      exhausted_ = true;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace krlog::ecc_summary
