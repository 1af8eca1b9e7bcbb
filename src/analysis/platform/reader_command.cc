#include "analysis/platform/reader_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "analysis/platform/install_paths.h"

namespace krlog::analysis {

std::vector<std::string> readerArguments(std::string_view tablePath) {
  char identifier[16];
  std::snprintf(identifier, sizeof identifier, "0x%08X", static_cast<unsigned>(kTableIntegrityId));
  return {kReaderProgramPath, identifier, kTableTag, std::string(tablePath)};
}

ReaderPipe::ReaderPipe(const std::vector<std::string>& arguments) {
  constexpr std::size_t kReaderPipeSize = std::size_t{1} << 20;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  static_cast<void>(::fcntl(readEnd.get(), F_SETPIPE_SZ, static_cast<int>(kReaderPipeSize)));
  program_ = ChildProcess::start(arguments, -1, writeEnd.get());
  if (!program_) return;
  writeEnd.reset();
  pipe_.reset(fdopen(readEnd.get(), "r"));
  if (!pipe_) return;
  readEnd.release();
  try {
    buffer_.resize(kReaderPipeSize);
  } catch (const std::bad_alloc&) {
    return;  // the stream keeps its own small buffer
  }
  static_cast<void>(std::setvbuf(pipe_.get(), buffer_.data(), _IOFBF, buffer_.size()));
}

void ReaderPipe::close() {
  pipe_.reset();
  program_.wait();
}

}  // namespace krlog::analysis
