#pragma once

// Anchored name patterns of the fault code rules.
//
// Every pattern the code rules test is an extended regular expression of one
// narrow form: "^", then literal characters and bracket expressions of single
// characters and ranges ("[0-9A-F]"), with no repetition, alternation or
// wildcard. Such a pattern matches exactly the names that begin with one
// character per element, so it is tested here by a direct comparison, without
// compiling a regular expression per name. `isPrefixPattern` rejects anything
// outside that form; the rule tables check every pattern with it at compile
// time.

#include <string_view>

namespace krlog::analysis {

namespace name_pattern_detail {

inline constexpr std::string_view kMetaCharacters = "^$.*+?()|{}\\";

// Reads the bracket expression that starts at pattern[at] ('['). Returns the
// position after its ']', or npos when the expression is not a plain list of
// characters and ranges. When `c` is given, sets `matched` for it.
constexpr std::size_t readBracket(std::string_view pattern, std::size_t at, unsigned char c,
                                  bool& matched) {
  std::size_t i = at + 1;
  if (i >= pattern.size() || pattern[i] == ']' || pattern[i] == '^') return std::string_view::npos;
  while (i < pattern.size() && pattern[i] != ']') {
    const auto low = static_cast<unsigned char>(pattern[i]);
    if (low == '[') return std::string_view::npos;
    unsigned char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = static_cast<unsigned char>(pattern[i + 2]);
      if (high < low || high == '[') return std::string_view::npos;
      i += 3;
    } else {
      i += 1;
    }
    if (low <= c && c <= high) matched = true;
  }
  return i < pattern.size() ? i + 1 : std::string_view::npos;
}

}  // namespace name_pattern_detail

// True when `pattern` has the anchored prefix form described above.
constexpr bool isPrefixPattern(std::string_view pattern) {
  using namespace name_pattern_detail;
  if (pattern.empty() || pattern[0] != '^') return false;
  for (std::size_t i = 1; i < pattern.size();) {
    if (pattern[i] == '[') {
      bool unused = false;
      i = readBracket(pattern, i, 0, unused);
      if (i == std::string_view::npos) return false;
    } else if (pattern[i] == ']' || kMetaCharacters.find(pattern[i]) != std::string_view::npos) {
      return false;
    } else {
      ++i;
    }
  }
  return true;
}

// True when `name` begins with what the prefix pattern describes (the pattern
// must satisfy isPrefixPattern). Case-sensitive, byte by byte. A NUL in the
// name matches no element: the name ends there, as a C string would.
constexpr bool matchesPrefixPattern(std::string_view name, std::string_view pattern) {
  using namespace name_pattern_detail;
  std::size_t at = 0;
  for (std::size_t i = 1; i < pattern.size(); ++at) {
    if (at >= name.size()) return false;
    const auto c = static_cast<unsigned char>(name[at]);
    if (c == 0) return false;
    if (pattern[i] == '[') {
      bool matched = false;
      i = readBracket(pattern, i, c, matched);
      if (!matched) return false;
    } else {
      if (static_cast<unsigned char>(pattern[i]) != c) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace krlog::analysis
