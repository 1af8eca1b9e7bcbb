#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>


namespace krlog::analysis {

// Reads a text stream the way a fixed line buffer of `bufferSize` bytes does:
// each piece is a line with its newline, or, for a longer line, the next
// bufferSize - 1 characters of it. Every piece is parsed as a line of its own.
// Bytes are taken as they come, NUL bytes included. The stream is read in
// blocks of `blockSize` bytes.
class LinePieceReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 16;

  LinePieceReader(std::FILE* stream, std::size_t bufferSize, std::size_t blockSize = kDefaultBlockSize);

  // The next piece, or false at the end of the stream.
  bool next(std::string& piece);
  // The same pieces without copying: `piece` views the read block while it
  // holds the whole piece, and `spill` otherwise. The view lasts until the
  // next call.
  bool next(std::string_view& piece, std::string& spill);

 private:
  std::FILE* stream_;
  std::size_t pieceLimit_;
  std::vector<char> block_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
};

}  // namespace krlog::analysis
