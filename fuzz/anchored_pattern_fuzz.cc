// Patterns of fixed runs at the start of a text are compared byte by byte
// instead of run as regular expressions. For any such pattern and any text
// (the report matches the FRU table's codes and note texts), the comparison
// must answer as the C library's extended regular expression does.

#include <regex.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/platform/pattern_match.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The pattern, NUL, then the text (which may hold NULs of its own).
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\0');
  if (end == std::string_view::npos) return 0;
  const std::string pattern(input.substr(0, end));
  const std::string text(input.substr(end + 1));
  if (!anchoredRuns(pattern)) return 0;

  regex_t regex;
  // Every pattern the comparison covers is a valid expression.
  if (regcomp(&regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) __builtin_trap();
  const bool expected = regexec(&regex, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&regex);
  if (CompiledPattern(pattern).matches(text) != expected) __builtin_trap();
  return 0;
}
