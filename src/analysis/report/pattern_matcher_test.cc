/*
 * Compares PrefixedPattern with a direct regcomp and regexec, so that its shortcuts cannot change
 * an answer. One table checks the extracted prefixes; a second test runs each pattern against each
 * text.
 */
#include "analysis/report/pattern_matcher.h"

#include <regex.h>

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

// The answer of a freshly compiled expression, as a plain regexec gives it.
bool plainMatch(const std::string& pattern, const std::string& text) {
  regex_t regex;
  // Nothing is freed here because regcomp failed; regfree is for a compiled expression.
  if (regcomp(&regex, pattern.c_str(), REG_EXTENDED) != 0) return false;
  regmatch_t positions[3];
  const bool matched = regexec(&regex, text.c_str(), 3, positions, 0) == 0;
  regfree(&regex);
  return matched;
}

TEST(AnchoredLiteralPrefix, StopsAtTheFirstSpecialCharacter) {
  struct Case {
    const char* pattern;
    const char* prefix;
    bool whole;
  };
  // In "^ab{2}" the repetition applies to "b", so the prefix keeps just "a". A lone "^" has an
  // empty prefix that is still the whole pattern.
  const Case cases[] = {
      {"^EIA30A.5", "EIA30A", false}, {"^V0[2-9]VP", "V0", false}, {"^VLLCMS", "VLLCMS", true},
      {"^abc*", "ab", false},         {"^abc?d", "ab", false},     {"^ab{2}", "a", false},
      {"^a|b", "", false},            {"VLL", "", false},          {"^", "", true},
      {"^not_disp_note", "not_disp_note", true},
  };
  for (const Case& c : cases) {
    bool whole = false;
    EXPECT_EQ(anchoredLiteralPrefix(c.pattern, &whole), c.prefix) << c.pattern;
    EXPECT_EQ(whole, c.whole) << c.pattern;
  }
}

TEST(PrefixedPattern, AnswersAsAFreshlyCompiledExpression) {
  const std::string patterns[] = {"^EIA30A.5", "^V0[2-9]VP", "^VLLCMS", "^VLL0", "^abc*d",
                                  "^a|b",      "LL",         "^VMC0[0-7]Z23", "^",  "^ENVERR.4"};
  // The explicit length of 8 keeps the characters after the NUL. "VLLCMS\0x" must still match
  // "^VLLCMS", while "ENV\0RR.4" ends at "ENV" for the matcher.
  const std::string texts[] = {"EIA30A.5 core note", "EIA30AX5", "EIA30A",  "",     "V05VPZ3",
                               "V0AVZ1",             "VLLCMS",   "VLL0ABC", "abd",  "abcccd",
                               "b",                  "xLLx",     "VMC03Z23", "ENVERR_4",
                               std::string("ENV\0RR.4", 8),       std::string("VLLCMS\0x", 8)};
  for (const std::string& pattern : patterns) {
    const PrefixedPattern compiled(pattern);
    ASSERT_TRUE(compiled.valid()) << pattern;
    for (const std::string& text : texts) {
      EXPECT_EQ(compiled.matches(text), plainMatch(pattern, text)) << pattern << " on " << text;
    }
  }
}

TEST(PrefixedPattern, APatternThatDoesNotCompileMatchesNothing) {
  // The open bracket is not closed, so regcomp fails and matches() must refuse a text before
  // touching the expression.
  const PrefixedPattern broken("^(EIA");
  EXPECT_FALSE(broken.valid());
  EXPECT_FALSE(broken.matches("EIA"));
}

}  // namespace
}  // namespace krlog::analysis
