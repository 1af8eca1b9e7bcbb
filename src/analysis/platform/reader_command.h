#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/platform/child_process.h"
#include "analysis/platform/huge_page_allocator.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// The reader program's arguments for the sealed table at `tablePath`: the
// program's path, the integrity-check identifier, the tag and the table's path.
std::vector<std::string> readerArguments(std::string_view tablePath);

// The reader program's output, on a read pipe. The program is started without
// a shell (its arguments are fixed paths and constants) and dies with the
// analyser. The pipe is widened to 1 MiB (64 KiB by default) and the stream
// reads it through a 1 MiB buffer: a full-size table would otherwise cross in
// thousands of hand-overs between the two processes instead of a few dozen.
// Both are best effort: a pipe or stream that keeps its size is only slower.
class ReaderPipe {
 public:
  explicit ReaderPipe(const std::vector<std::string>& arguments);

  std::FILE* get() const { return pipe_.get(); }
  explicit operator bool() const { return pipe_ != nullptr; }
  // Closes the pipe and waits for the program.
  void close();

 private:
  LargeVector<char> buffer_;  // declared first: the stream using it closes before it goes
  UniqueFile pipe_;
  ChildProcess program_;
};

}  // namespace krlog::analysis
