/*
 * Turns values into message text: formatText sizes its string by a dry run of vsnprintf, and
 * oneLineText uses it for control bytes without a short escape.
 */
#include "ecc_record/decoding/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace krlog::ecc_record {

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
  // second pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    // One extra byte takes the terminating NUL that vsnprintf writes; the last resize drops it.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}

std::string oneLineText(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      line += formatText("\\x%02X", byte);
    }
  }
  return line;
}

}  // namespace krlog::ecc_record
