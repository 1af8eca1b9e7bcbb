/*
 * Checks the splitting, comment and cutting helpers on small literals, mainly at their edges:
 * empty text, separators only, and positions past the end.
 */
#include "analysis/core/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::analysis {
namespace {

TEST(SplitFieldsTest, RunsOfSeparatorsCountAsOne) {
  // The text is owned by the case, so the views splitFields returns still point to live characters
  // when they are compared.
  struct Case {
    std::string text;
    char separator;
    std::vector<std::string_view> fields;
  };
  const Case cases[] = {
      {"a b  c", ' ', {"a", "b", "c"}},
      {"  lead and trail  ", ' ', {"lead", "and", "trail"}},
      {"@@x@@y@", '@', {"x", "y"}},
      {"tab\tstays here", ' ', {"tab\tstays", "here"}},
      {"", ' ', {}},
      {"////", '/', {}},
      {"last\n", '@', {"last\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitFields(c.text, c.separator), c.fields) << c.text;
}

TEST(SkipCommentTest, TokenBeginningWithHashIsMissing) {
  EXPECT_EQ(skipComment(std::string_view("#x")), std::nullopt);
  EXPECT_EQ(skipComment(std::string_view("x#")), std::optional<std::string_view>("x#"));
  EXPECT_EQ(skipComment(std::nullopt), std::nullopt);
  std::vector<std::string_view> fields = {"a", "#b"};
  EXPECT_EQ(fieldAt(fields, 0), std::optional<std::string_view>("a"));
  EXPECT_EQ(fieldAt(fields, 1), std::nullopt);
  // Index 2 is past the end and index 1 is a comment; both give nothing, so a caller cannot tell
  // them apart.
  EXPECT_EQ(fieldAt(fields, 2), std::nullopt);
}

TEST(ClampedSubstringTest, BeyondTheEndAddsNothing) {
  EXPECT_EQ(clampedSubstring("abcdef", 2, 3), "cde");
  // Only 2 of the 6 characters asked for exist from position 4.
  EXPECT_EQ(clampedSubstring("abcdef", 4, 6), "ef");
  EXPECT_EQ(clampedSubstring("abc", 7, 2), "");
  EXPECT_EQ(cutAtNewline("one\ntwo\n"), "one");
}

}  // namespace
}  // namespace krlog::analysis
