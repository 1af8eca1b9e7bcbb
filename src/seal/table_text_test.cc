/*
 * Checks the accepted texts, empty content and blank lines among them, and the exact wording of
 * both refusals.
 */
#include "seal/table_text.h"

#include <gtest/gtest.h>

#include "sealcheck/file_io.h"

namespace krlog::seal {
namespace {

TEST(TableText, AcceptsNewlineEndedLinesOnly) {
  using sealcheck::textBytes;
  EXPECT_EQ(checkTableText(textBytes("")), "");
  EXPECT_EQ(checkTableText(textBytes("a:b\n\nc:d\n")), "");
  EXPECT_EQ(checkTableText(textBytes("a:b\nc:d")), "the last line is not ended by a newline");
  // The length is given because a view made from the bare literal would stop at the NUL, after 5
  // of the 8 bytes.
  EXPECT_EQ(checkTableText(textBytes(std::string_view("a\nb\nc\0d\n", 8))), "line 3 holds a NUL byte; tables are text");
}

}  // namespace
}  // namespace krlog::seal
