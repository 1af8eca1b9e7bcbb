#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "analysis/acquisition/huge_page_allocator.h"
#include "analysis/acquisition/unique_handles.h"

namespace krlog::analysis {

// The command that prints the verified content of the sealed table at
// `tablePath`: the reader program, the integrity-check identifier, the tag and
// the table's path, separated by blanks.
std::string readerCommandLine(std::string_view tablePath);

// The reader program's output, started through the shell on a read pipe.
// The pipe is widened to 1 MiB (64 KiB by default) and the stream reads it
// through a 1 MiB buffer: a stream opened by popen otherwise fetches one 4 KiB
// page per read, and a full-size table would cross in thousands of hand-overs
// between the two processes instead of a few dozen. Both are best effort: a
// pipe or stream that keeps its size is only slower.
class ReaderPipe {
 public:
  explicit ReaderPipe(const std::string& command);

  std::FILE* get() const { return pipe_.get(); }
  explicit operator bool() const { return pipe_ != nullptr; }
  // Closes the pipe and waits for the command.
  void close() { pipe_.reset(); }

 private:
  LargeVector<char> buffer_;  // declared first: the stream using it closes before it goes
  UniquePipe pipe_;
};

}  // namespace krlog::analysis
