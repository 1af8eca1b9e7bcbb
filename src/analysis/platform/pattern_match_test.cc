/*
 * Checks that extended-syntax anchors and groups work, and that an expression which fails to
 * compile matches nothing.
 */
#include "analysis/platform/pattern_match.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::analysis {
namespace {

TEST(CompiledPatternTest, MatchesWholeExtendedExpressionsAndRefusesBrokenOnes) {
  const CompiledPattern archive("^(KR.)_261216_080419_00042_(.*)_(.*)_(..).tbz2$");
  EXPECT_TRUE(archive.matches("KR1_261216_080419_00042_ERR_CORE_00.tbz2"));
  EXPECT_FALSE(archive.matches("KR1_261216_080419_00042_ERR_CORE_00.tbz2x"));
  // The unbalanced group does not compile, so even its own literal text is refused.
  EXPECT_FALSE(CompiledPattern("^(unclosed").matches("(unclosed"));
}

}  // namespace
}  // namespace krlog::analysis
