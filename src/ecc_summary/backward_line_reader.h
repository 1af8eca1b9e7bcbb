#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/regular_file.h"
#include "common/unique_fd.h"

namespace krlog::ecc_summary {

// Outcome of opening a log file.
enum class OpenStatus { opened, missing, unreadable };

// Whether a symbolic link in a log's place is followed or counts as
// unreadable.
using LogLinks = Links;

// Reads a regular file's lines from the last to the first, a block at a time
// from the end of the file. Memory stays at two blocks or the longest line
// handed out, whichever is more, however long the file is; time grows with
// the file's size alone: a line longer than a block is searched for its start
// once and then read whole. A line is handed out without its newline; a last
// line without one is handed out whole. With a separator floor, a line longer
// than a block that holds fewer separators than the floor (no row of the
// reader's caller) is handed out empty, without being read into memory.
class BackwardLineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 18;

  // Opens the file; `missing` when it does not exist, `unreadable` when it
  // cannot be opened or is not a regular file (or, refusing links, is one).
  static OpenStatus open(const std::string& path, std::optional<BackwardLineReader>& reader,
                         std::size_t blockSize = kDefaultBlockSize, LogLinks links = LogLinks::follow);

  BackwardLineReader(UniqueFd fd, off_t fileSize, std::size_t blockSize);

  // Lines longer than a block with fewer than `count` of `separator` are
  // handed out empty.
  void setSeparatorFloor(char separator, std::size_t count) {
    separator_ = separator;
    separatorFloor_ = count;
  }

  // The next line going backwards; the view stays valid until the next call.
  // False at the start of the file or after a read error.
  bool next(std::string_view& line);

  // True when reading the file failed part way.
  bool failed() const { return failed_; }

  // Bytes the reader holds in memory.
  std::size_t bufferSize() const { return capacity_; }

 private:
  // Puts the block before the buffer in front of the pending part.
  bool readPreviousBlock();
  // Fills the buffer with the pending line whole, from the newline before it.
  bool readLongLine();
  // How many separators `text` holds (0 without a floor: nothing to count).
  std::size_t countSeparators(const char* text, std::size_t length) const;
  // Makes room for size bytes, keeping the first `keep`.
  void reserve(std::size_t size, std::size_t keep);
  // Reads length bytes at offset; a short read marks the reader failed.
  bool readAt(off_t offset, char* out, std::size_t length);

  UniqueFd fd_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  off_t bufferStart_ = 0;   // file offset of buffer_[0]
  std::size_t pending_ = 0; // bytes buffer_[0, pending_) not yet handed out
  std::size_t searched_ = 0; // the last searched_ pending bytes hold no newline
  char separator_ = '\0';
  std::size_t separatorFloor_ = 0;
  bool started_ = false;
  bool exhausted_ = false;
  bool failed_ = false;
};

}  // namespace krlog::ecc_summary
