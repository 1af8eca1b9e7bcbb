#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace krlog::analysis {

// The command that prints the verified content of the sealed table at
// `tablePath`: the reader program, the integrity-check identifier, the tag and
// the table's path, separated by blanks.
std::string readerCommandLine(std::string_view tablePath);

// Lets the reader program run up to 1 MiB ahead of the analyser on the pipe
// it prints into (64 KiB by default): a full-size table then passes in a few
// dozen hand-overs between the two processes instead of hundreds. Best effort:
// a pipe that keeps its size is only slower.
void widenReaderPipe(std::FILE* pipe);

}  // namespace krlog::analysis
