#pragma once

namespace krlog::analysis {

// Gives standard output a 64 KiB buffer of its own when it is not a terminal,
// to be called before anything is written. A report runs to tens of thousands
// of lines, written at the end in one go: into a pipe or a file they then go
// out in large writes rather than the 4 KiB ones the C library chooses for a
// pipe by itself.
void bufferStandardOutputInBlocks();

}  // namespace krlog::analysis
