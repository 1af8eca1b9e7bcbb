#include "analysis/platform/pattern_match.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/testing/regex_reference.h"

namespace krlog::analysis {
namespace {

TEST(AnchoredRunsTest, CoversOnlyFixedRunsAtTheStart) {
  struct Case {
    const char* pattern;
    bool covered;
  };
  const Case cases[] = {
      {"^V0SP", true},
      {"^V0[2-9]VP", true},
      {"^VMC0[0-7]Z23|^VMC0[0-7]Z34", true},
      {"^AT0EIA[0-9A-H]Z[1-4]", true},
      {"^EIA30A.4", true},
      {"^", true},
      {"^A B_C-D:E", true},
      {"", false},
      {"V0SP", false},          // not anchored
      {"^A|B", false},          // one branch not anchored
      {"^A|", false},
      {"^A*", false},
      {"^AB?", false},
      {"^A+", false},
      {"^A{2}", false},
      {"^A$", false},
      {"^(AB)", false},
      {"^A\\.B", false},
      {"^A[|]B", false},        // "|" inside a list
      {"^[^A]", false},
      {"^[]A]", false},
      {"^[A-]", false},
      {"^[9-0]", false},
      {"^[.]", false},
      {"^[[:digit:]]", false},
      {"^[A", false},
      {"^A]", false},
      {"^\xC3\xA9", false},
      {"^A\tB", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(anchoredRuns(c.pattern).has_value(), c.covered) << c.pattern;
  }
}

// Every form the direct comparison covers, against the C library on texts
// that differ from a matching one in any byte, stop short or run on.
TEST(CompiledPatternTest, DirectComparisonAgreesWithTheRegularExpression) {
  const char* patterns[] = {"^V0SP",        "^V0[2-9]VP",    "^VMC0[0-7]Z23|^VMC0[0-7]Z34",
                            "^V1[0-R]LT",   "^AT0EIA[0-9A-H]Z[1-4]", "^EIA30A.4",
                            "^EIG1620.56",  "^ENVERR.5",     "^A.B.",
                            "^x[a-cX-Z5]y", "^A B_C-D:E",    "^"};
  for (const char* pattern : patterns) {
    ASSERT_TRUE(anchoredRuns(pattern)) << pattern;
    const CompiledPattern compiled(pattern);
    const RegexReference reference(pattern);
    ASSERT_TRUE(compiled.compiled() && reference.compiled()) << pattern;
    for (const std::string& sample : branchSamples(pattern)) {
      for (const std::string& text : textsAround(sample)) {
        EXPECT_EQ(compiled.matches(text), reference.matches(text)) << pattern << " on " << text;
      }
    }
  }
}

TEST(CompiledPatternTest, OtherPatternsStillRunTheRegularExpression) {
  const CompiledPattern archive("^(KR.)_261216_080419_00042_(.*)_(.*)_(..).tbz2$");
  EXPECT_TRUE(archive.matches("KR1_261216_080419_00042_ERR_CORE_00.tbz2"));
  EXPECT_FALSE(archive.matches("KR1_261216_080419_00042_ERR_CORE_00.tbz2x"));
  EXPECT_FALSE(CompiledPattern("^(unclosed").matches("(unclosed"));
}

}  // namespace
}  // namespace krlog::analysis
