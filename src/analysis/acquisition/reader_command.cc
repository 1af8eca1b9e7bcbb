#include "analysis/acquisition/reader_command.h"

#include <fcntl.h>

#include <cstdio>

#include "analysis/driver/analysis_state.h"

namespace krlog::analysis {

std::string readerCommandLine(std::string_view tablePath) {
  char identifier[16];
  std::snprintf(identifier, sizeof identifier, "0x%08X", static_cast<unsigned>(kTableIntegrityId));
  std::string command = kReaderProgramPath;
  command.append(" ").append(identifier).append(" ").append(kTableTag).append(" ").append(tablePath);
  return command;
}

void widenReaderPipe(std::FILE* pipe) {
  constexpr int kReaderPipeSize = 1 << 20;
  if (pipe != nullptr) static_cast<void>(::fcntl(fileno(pipe), F_SETPIPE_SZ, kReaderPipeSize));
}

}  // namespace krlog::analysis
