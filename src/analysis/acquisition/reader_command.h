#pragma once

#include <string>
#include <string_view>

namespace krlog::analysis {

// The command that prints the verified content of the sealed table at
// `tablePath`: the reader program, the integrity-check identifier, the tag and
// the table's path, separated by blanks.
std::string readerCommandLine(std::string_view tablePath);

}  // namespace krlog::analysis
