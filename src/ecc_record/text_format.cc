/*
 * Formats in two passes, one to measure and one to write into a string of that size.
 */
#include "ecc_record/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace krlog::ecc_record {

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // vsnprintf uses up the list it is given, so measuring takes a copy and `args` stays unread for
  // the second pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}

}  // namespace krlog::ecc_record
