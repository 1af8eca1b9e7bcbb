#pragma once

#include <string>
#include <string_view>

namespace krlog::ecc_record {

// printf-style formatting into a string of any length.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `text` with every control byte (below 0x20, and 0x7F) written as "\n",
// "\r", "\t" or "\xHH", so that a name from the log folder stays on the one
// line of the message that shows it.
std::string oneLineText(std::string_view text);

}  // namespace krlog::ecc_record
