/*
 * Builds the reader program's arguments and runs an argument list as a child whose output is read
 * through a stdio stream. Failure shows only as a null stream.
 */
#include "analysis/platform/reader_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "analysis/platform/install_paths.h"

namespace krlog::analysis {

std::vector<std::string> readerArguments(std::string_view tablePath) {
  char identifier[16];
  std::snprintf(identifier, sizeof identifier, "0x%08X", static_cast<unsigned>(kTableIntegrityId));
  return {kReaderProgramPath, identifier, kTableTag, std::string(tablePath)};
}

ReaderPipe::ReaderPipe(const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  program_ = ChildProcess::start(arguments, -1, writeEnd.get());
  if (!program_) return;
  // While the parent holds a write end, reading would never reach end of file.
  writeEnd.reset();
  pipe_.reset(fdopen(readEnd.get(), "r"));
  if (!pipe_) return;
  // The stream owns the descriptor now; both closing it would be a double close.
  readEnd.release();
}

void ReaderPipe::close() {
  // The read end goes first: a program still writing to a full pipe would otherwise block while
  // wait() waits for it.
  pipe_.reset();
  program_.wait();
}

}  // namespace krlog::analysis
