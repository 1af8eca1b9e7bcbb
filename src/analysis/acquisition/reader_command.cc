/*
 * Builds the shell command for the reader program and opens its output as a pipe with enlarged
 * buffers.
 */
#include "analysis/acquisition/reader_command.h"

#include <fcntl.h>

#include <cstdio>
#include <new>

#include "analysis/driver/analysis_state.h"

namespace krlog::analysis {

std::string readerCommandLine(std::string_view tablePath) {
  char identifier[16];
  std::snprintf(identifier, sizeof identifier, "0x%08X", static_cast<unsigned>(kTableIntegrityId));
  std::string command = kReaderProgramPath;
  command.append(" ").append(identifier).append(" ").append(kTableTag).append(" ").append(tablePath);
  return command;
}

ReaderPipe::ReaderPipe(const std::string& command) : pipe_(popen(command.c_str(), "r")) {
  constexpr std::size_t kReaderPipeSize = std::size_t{1} << 20;
  // Without a stream there is no descriptor to widen; the caller learns of it through operator
  // bool.
  if (!pipe_) return;
  static_cast<void>(::fcntl(fileno(pipe_.get()), F_SETPIPE_SZ, static_cast<int>(kReaderPipeSize)));
  try {
    buffer_.resize(kReaderPipeSize);
  } catch (const std::bad_alloc&) {
    return;  // the stream keeps its own small buffer
  }
  // This must come before the first read, and buffer_ must not be resized afterwards, because the
  // stream keeps using its memory.
  static_cast<void>(std::setvbuf(pipe_.get(), buffer_.data(), _IOFBF, buffer_.size()));
}

}  // namespace krlog::analysis
