/*
 * Wraps the C library's extended regular expressions and works out which literal text a match has
 * to start with. A CompiledPattern takes its prefix from the pattern text, whether or not regcomp
 * then accepts the pattern. compile and matchPattern build on that constructor and report a failed
 * regcomp through their return value. matches does not consult the prefix, which is there for
 * callers to filter by.
 */
#include "analysis/platform/pattern_match.h"

#include <algorithm>

namespace krlog::analysis {

namespace {
constexpr std::string_view kMetacharacters = "\\.[]()*+?{}|^$";
// Room for the whole match and two sub-matches; nobody reads them.
constexpr std::size_t kSubMatchSlots = 3;
constexpr std::string_view kRepeaters = "*+?{";

// The literal prefix of one "^"-anchored branch; nullopt when not anchored.
std::optional<std::string> branchPrefix(std::string_view branch) {
  if (branch.empty() || branch.front() != '^') {
    return std::nullopt;
  }
  std::string prefix;
  std::size_t i = 1;
  while (i < branch.size() && kMetacharacters.find(branch[i]) == std::string_view::npos) {
    prefix.push_back(branch[i]);
    ++i;
  }
  // A repeat makes the character before it optional or variable.
  if (i < branch.size() && kRepeaters.find(branch[i]) != std::string_view::npos && !prefix.empty()) {
    prefix.pop_back();
  }
  return prefix;
}

}  // namespace

std::string literalPrefix(std::string_view pattern) {
  std::optional<std::string> common;
  std::size_t start = 0;
  while (true) {
    // The split ignores brackets and groups: "^a(b|c)" gives "^a(b" and "c)", and the second,
    // having no "^", makes the result empty.
    const std::size_t bar = pattern.find('|', start);
    const std::string_view branch =
        pattern.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    const std::optional<std::string> prefix = branchPrefix(branch);
    if (!prefix) {
      return {};
    }
    if (!common) {
      common = *prefix;
    } else {
      // For "^abc1|^abd" the kept text "abc1" shrinks to "ab"; the end of the shorter prefix stops
      // the comparison too.
      const auto mismatch = std::mismatch(common->begin(), common->end(), prefix->begin(), prefix->end());
      common->erase(mismatch.first, common->end());
    }
    if (bar == std::string_view::npos) {
      return *common;
    }
    start = bar + 1;
  }
}

CompiledPattern::CompiledPattern(const std::string& pattern) : prefix_(literalPrefix(pattern)) {
  auto regex = std::make_unique<regex_t>();
  // Only a regex_t that regcomp has filled goes to regex_, whose deleter calls regfree; after a
  // failure the local pointer just deletes it.
  if (regcomp(regex.get(), pattern.c_str(), REG_EXTENDED) == 0) regex_.reset(regex.release());
}

std::optional<CompiledPattern> CompiledPattern::compile(const std::string& pattern) {
  CompiledPattern compiled(pattern);
  if (!compiled.compiled()) return std::nullopt;
  return compiled;
}

// The text is read as a C string, so only what precedes its first NUL counts.
bool CompiledPattern::matches(const std::string& text) const {
  if (!regex_) return false;
  regmatch_t positions[kSubMatchSlots];
  return regexec(regex_.get(), text.c_str(), kSubMatchSlots, positions, 0) == 0;
}

// Compiles the pattern anew on each call; for many texts, keep a CompiledPattern.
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
