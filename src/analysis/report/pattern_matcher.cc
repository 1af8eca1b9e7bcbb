/*
 * Answers whether a text matches a regular expression, running the expression only when a plain
 * prefix test cannot settle it. The constructor compiles the pattern and works out its literal
 * start once; matches() then uses both without changing them.
 */
#include "analysis/report/pattern_matcher.h"

#include <utility>

namespace krlog::analysis {

namespace {

constexpr std::string_view kSpecial = ".[]()*+?{}|\\^$";
constexpr std::string_view kRepetition = "*+?{";

bool isSpecial(char c) { return kSpecial.find(c) != std::string_view::npos; }

// regexec reads a C string and stops at the first NUL, so the prefix test must not look past it
// either.
std::string_view cutAtNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

bool isAnchoredWithoutAlternation(std::string_view pattern) {
  return pattern.starts_with('^') && pattern.find('|') == std::string_view::npos;
}

}  // namespace

std::string anchoredLiteralPrefix(std::string_view pattern, bool* wholePattern) {
  if (wholePattern != nullptr) *wholePattern = false;
  // An alternation may let a match start anywhere, so only "^" without "|" counts.
  if (!isAnchoredWithoutAlternation(pattern)) return {};
  std::size_t end = 1;
  while (end < pattern.size() && !isSpecial(pattern[end])) ++end;
  // For "^V0[2-9]VP" the loop stops at "[", index 3, and leaves "V0".
  std::string prefix(pattern.substr(1, end - 1));
  if (end == pattern.size()) {
    if (wholePattern != nullptr) *wholePattern = true;
    return prefix;
  }
  // "^abc*" requires only "ab": the repeated character may be absent.
  if (kRepetition.find(pattern[end]) != std::string_view::npos && !prefix.empty()) prefix.pop_back();
  return prefix;
}

void PrefixedPattern::RegexFree::operator()(regex_t* regex) const {
  regfree(regex);
  delete regex;
}

PrefixedPattern::PrefixedPattern(std::string pattern) : pattern_(std::move(pattern)) {
  // Held with the default deleter until regcomp succeeds, so a failed compile frees the memory
  // without calling regfree.
  auto regex = std::make_unique<regex_t>();
  if (regcomp(regex.get(), pattern_.c_str(), REG_EXTENDED) != 0) return;
  regex_.reset(regex.release());
  anchored_ = isAnchoredWithoutAlternation(pattern_);
  prefix_ = anchoredLiteralPrefix(pattern_, &prefixIsWhole_);
}

bool PrefixedPattern::matches(const std::string& text) const {
  if (!regex_) return false;
  if (anchored_) {
    if (!cutAtNul(text).starts_with(prefix_)) return false;
    // The prefix is the entire pattern, so the text has already matched.
    if (prefixIsWhole_) return true;
  }
  regmatch_t positions[3];
  return regexec(regex_.get(), text.c_str(), 3, positions, 0) == 0;
}

}  // namespace krlog::analysis
