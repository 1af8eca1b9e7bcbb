#include "analysis/platform/output_blocks.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace krlog::analysis {

void bufferStandardOutputInBlocks() {
  // The buffer must outlive the flush at exit.
  static char buffer[std::size_t{1} << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

}  // namespace krlog::analysis
