/*
 * Compares the whole command text, which fixes the order of the four parts, the single blanks and
 * the identifier's eight upper-case digits.
 */
#include "analysis/acquisition/reader_command.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

TEST(ReaderCommandLineTest, ProgramIdentifierTagAndPath) {
  EXPECT_EQ(readerCommandLine("/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt"),
            "/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub 0x4B523301 BID_FILE "
            "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt");
}

}  // namespace
}  // namespace krlog::analysis
