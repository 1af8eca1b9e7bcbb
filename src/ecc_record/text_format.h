#pragma once

#include <string>

namespace krlog::ecc_record {

// printf-style formatting into a string of any length.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace krlog::ecc_record
