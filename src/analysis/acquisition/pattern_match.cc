/*
 * Wraps the POSIX regular-expression functions so that a compiled pattern has one owner that frees
 * it. CompiledPattern serves repeated matching, while matchPattern compiles, matches once and
 * folds the outcome into one integer.
 */
#include "analysis/acquisition/pattern_match.h"

namespace krlog::analysis {

namespace {
constexpr std::string_view kMetacharacters = "\\.[]()*+?{}|^$";
// Room for the whole match and two sub-matches; nobody reads them.
constexpr std::size_t kSubMatchSlots = 3;
}  // namespace

std::optional<CompiledPattern> CompiledPattern::compile(const std::string& pattern) {
  auto regex = std::make_unique<regex_t>();
  if (regcomp(regex.get(), pattern.c_str(), REG_EXTENDED) != 0) return std::nullopt;
  // RegexFree takes over only after regcomp succeeded; after a failure there is no compiled
  // pattern for regfree, just the memory to delete.
  return CompiledPattern(std::unique_ptr<regex_t, RegexFree>(regex.release()));
}

bool CompiledPattern::matches(const std::string& text) const {
  regmatch_t positions[kSubMatchSlots];
  // The pattern may match anywhere in the text unless it is anchored with ^ and $.
  return regexec(regex_.get(), text.c_str(), kSubMatchSlots, positions, 0) == 0;
}

int matchPattern(const std::string& text, const std::string& pattern) {
  std::optional<CompiledPattern> compiled = CompiledPattern::compile(pattern);
  if (!compiled) return kPatternDoesNotCompile;
  return compiled->matches(text) ? 0 : REG_NOMATCH;
}

std::string escapeExtendedRegex(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (kMetacharacters.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace krlog::analysis
