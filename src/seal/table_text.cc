/*
 * Checks that table content is free of NUL bytes and ends in a newline, and words the first
 * problem found.
 */
#include "seal/table_text.h"

#include <algorithm>

namespace krlog::seal {

std::string checkTableText(std::span<const std::uint8_t> content) {
  if (content.empty()) return "";
  const auto nul = std::find(content.begin(), content.end(), std::uint8_t{0});
  if (nul != content.end()) {
    const auto line = 1 + std::count(content.begin(), nul, std::uint8_t{'\n'});
    return "line " + std::to_string(line) + " holds a NUL byte; tables are text";
  }
  if (content.back() != '\n') return "the last line is not ended by a newline";
  return "";
}

}  // namespace krlog::seal
