/*
 * Cuts a stream into pieces that end at a newline or at pieceLimit_ bytes, whichever comes first.
 * Both forms of next share block_ and its unread range from position_ to end_. The viewing form
 * returns a slice of the block when it can and otherwise falls back on the copying form, the one
 * that refills the block.
 */
#include "analysis/platform/line_pieces.h"

#include <algorithm>
#include <cstring>

namespace krlog::analysis {

// Sizes of 0 are raised to one byte, so that next can still move on.
LinePieceReader::LinePieceReader(std::FILE* stream, std::size_t bufferSize, std::size_t blockSize)
    : stream_(stream),
      pieceLimit_(bufferSize > 1 ? bufferSize - 1 : 1),
      block_(blockSize > 0 ? blockSize : 1) {}

bool LinePieceReader::next(std::string& piece) {
  piece.clear();
  while (piece.size() < pieceLimit_) {
    if (position_ == end_) {
      if (stream_ == nullptr) break;
      position_ = 0;
      end_ = std::fread(block_.data(), 1, block_.size(), stream_);
      if (end_ == 0) break;
    }
    std::size_t available = std::min(end_ - position_, pieceLimit_ - piece.size());
    const char* start = block_.data() + position_;
    const void* newline = std::memchr(start, '\n', available);
    std::size_t taken = newline != nullptr ? static_cast<const char*>(newline) - start + 1 : available;
    piece.append(start, taken);
    position_ += taken;
    if (newline != nullptr) break;
  }
  return !piece.empty();
}

bool LinePieceReader::next(std::string_view& piece, std::string& spill) {
  if (position_ < end_) {
    const std::size_t available = std::min(end_ - position_, pieceLimit_);
    const char* start = block_.data() + position_;
    const void* newline = std::memchr(start, '\n', available);
    // With a bufferSize of 5, four unread bytes make a full piece even without a newline; three do
    // not, as the line may go on.
    if (newline != nullptr || available == pieceLimit_) {
      const std::size_t taken = newline != nullptr ? static_cast<const char*>(newline) - start + 1 : available;
      position_ += taken;
      piece = std::string_view(start, taken);
      return true;
    }
  }
  // The piece runs on into the next block.
  if (!next(spill)) return false;
  piece = spill;
  return true;
}

}  // namespace krlog::analysis
