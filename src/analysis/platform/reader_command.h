#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/platform/child_process.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// The reader program's arguments for the sealed table at `tablePath`: the
// program's path, the integrity-check identifier, the tag and the table's path.
std::vector<std::string> readerArguments(std::string_view tablePath);

// The reader program's output, on a read pipe. The program is started without
// a shell (its arguments are fixed paths and constants) and dies with the
// analyser.
class ReaderPipe {
 public:
  explicit ReaderPipe(const std::vector<std::string>& arguments);

  std::FILE* get() const { return pipe_.get(); }
  explicit operator bool() const { return pipe_ != nullptr; }
  // Closes the pipe and waits for the program.
  void close();

 private:
  UniqueFile pipe_;
  ChildProcess program_;
};

}  // namespace krlog::analysis
