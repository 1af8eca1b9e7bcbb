/*
 * Checks the prefix matcher against a regular expression reference by running the patterns of both
 * rule tables over one shared list of names. The names grow from fixed stems and from the
 * patterns' own text, so near misses are compared as well as hits. A second test gives the form
 * check patterns it must accept or reject.
 */
#include "analysis/faultcode/name_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/faultcode/primary_codes.h"
#include "analysis/faultcode/secondary_codes.h"
#include "analysis/testing/regex_reference.h"

namespace krlog::analysis {
namespace {

std::vector<std::string> allRulePatterns() {
  std::vector<std::string> patterns;
  auto add = [&](const NameTest& test) {
    for (const RuleText& pattern : test.patterns) {
      // Empty slots must stay out: namesAround calls substr(1) on each pattern, which throws on an
      // empty string.
      if (!pattern.empty()) patterns.emplace_back(pattern.view());
    }
  };
  for (const PrimaryCodeRule& rule : PrimaryCodeRuleTable) add(rule.test);
  for (const SecondaryCodeRule& rule : SecondaryCodeRuleTable) add(rule.test);
  return patterns;
}

// Names around every pattern: each pattern's own prefixes with every
// printable and some high characters at each position, cut short, extended.
std::vector<std::string> namesAround(const std::vector<std::string>& patterns) {
  // The split literal keeps "\0" from reading the following zeros as octal digits, and the length
  // 6 keeps the NUL inside the name.
  std::vector<std::string> names = {"", "E", "EI", "EIA", "eia00", " EIA00", "XEIA00",
                                    std::string("EIA\0" "00", 6), "EIA0\xC3\xA9"};
  const std::string stems[] = {"EIA0", "EIAG", "EIAH", "EIAI", "EIC9", "EICL", "EICM", "EIG",
                               "CMSBE", "VRSBE", "CPSBE", "ENVER", "ENVWA", "LTSBE", "VCSBE",
                               "LLSBE", "MMSBE"};
  for (const std::string& stem : stems) {
    for (int c = 0x20; c < 0x7F; ++c) {
      // With stem EIA0, '0' completes a name that "^EIA[0-9A-F]0" matches, while 'I' gives one
      // that no rule meets.
      names.push_back(stem + static_cast<char>(c));
      names.push_back(stem + static_cast<char>(c) + "X");
    }
    names.push_back(stem + "\xFF");
    names.push_back(stem.substr(0, stem.size() - 1));
  }
  // "^EICL" gives a name that matches, but "^EIA[0-9A-F]0" gives one with '[' where a core digit
  // is due.
  for (const std::string& pattern : patterns) names.push_back(pattern.substr(1));
  return names;
}

// The rule tables test their patterns without a regular expression library;
// each pattern must give what the platform's extended regular expressions give.
TEST(NamePatternTest, AgreesWithExtendedRegularExpressions) {
  const auto patterns = allRulePatterns();
  ASSERT_GT(patterns.size(), 100u);
  const auto names = namesAround(patterns);
  for (const std::string& pattern : patterns) {
    const RegexReference regex(pattern);
    ASSERT_TRUE(regex.compiled()) << pattern;
    for (const std::string& name : names) {
      EXPECT_EQ(matchesPrefixPattern(cName(name), pattern), regex.matches(name))
          << "pattern " << pattern << " name " << name;
    }
  }
}

TEST(NamePatternTest, AcceptsOnlyAnchoredLiteralsAndCharacterLists) {
  // In "^[A-]" the '-' stands right before ']', so it is read as a character, not as a range.
  for (const char* good : {"^EIA", "^EIA[0-9A-F]0", "^CMSBE[GHJ]", "^[A-]"}) {
    EXPECT_TRUE(isPrefixPattern(good)) << good;
  }
  // Some of these are valid extended expressions, such as "^[^A]" and "^[]A]", but lie outside the
  // narrow form. "^[F-A]" fails because its range runs backwards.
  for (const char* bad : {"", "EIA", "^EI.", "^EIA*", "^EIA$", "^EIA|^EIC", "^E(IA)", "^[^A]",
                          "^[]A]", "^[A", "^A]", "^[[:digit:]]", "^EIA\\0", "^[F-A]", "^A{2}"}) {
    EXPECT_FALSE(isPrefixPattern(bad)) << bad;
  }
}

}  // namespace
}  // namespace krlog::analysis
