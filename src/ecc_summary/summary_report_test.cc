/*
 * Compares whole reports and single lines with literal text, so that a change of even one blank
 * shows up. The expected rule and heading are written out again here and not taken from the
 * formatter, which keeps the two independent. Entries are made from parsed rows with counts set by
 * hand, so no counting takes part. The cases run from an empty summary through ordinary and full
 * tables to texts that do not fit their columns.
 */
#include "ecc_summary/summary_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

const std::string kRule(135, '-');
const std::string kTableHead =
    kRule + "\n" +
    "                                |       COUNT         |                     LATEST ERROR INFOMATION"
    "                                   |\n"
    "      UNIT  BLK POS ADR    SYND | ERROR OVF   MASK    | DATE          LOGNO ETC      DATA           "
    "                   ECC   OVF MASK |\n"
    "      ----- --- --- ------ ---- | ----- ----- ------- | ------------- ----- -------- ----------------"
    "----------------- ----  --- ---- |\n";

// The counts are free to disagree with the row's own OVF and MASK, which lets a test choose the
// width of each number. The row is copied into an owned one because the line it points into ends
// with this function.
SummaryEntry entryOf(const fixture::RowSpec& row, std::int64_t count, std::int64_t overflows, std::int64_t masks) {
  const std::string line = fixture::viewerLine(row);
  return SummaryEntry{toOwnedRow(fixture::parsedRow(line)), count, overflows, masks};
}

// getline drops the newlines, and the one at the end of the report adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FormatReport, EmptySummaryIsTitleTotalsAndAnEmptyTable) {
  const std::string expected = " KR3 Correctable Error [LLC]\n\n"
                               " ERROR COUNT       =        0\n"
                               " ERROR COUNT(MASK) =        0\n\n\n" +
                               kTableHead + kRule + "\n";
  EXPECT_EQ(formatReport(3, *findFaultType(2), Summary{}), expected);
}

TEST(FormatReport, EntriesByteForByte) {
  Summary summary;
  // The totals are unrelated to the entries below, which shows that the formatter prints them as
  // given. The negative one checks that the sign takes up part of the eight columns.
  summary.totalErrors = 123456;
  summary.totalMask = -7;
  summary.entries.push_back(entryOf({}, 20, 1, 60));
  // The numbers fill their columns exactly: 5, 5 and 7 digits. B7 and the ECC 00 are shorter than
  // usual and are not padded, so the rest of the line moves left.
  summary.entries.push_back(entryOf({.date = "991231235959", .logNo = "99999", .unit = "LLC15", .blk = "B7",
                                     .pos = "FF", .adr = "FFFFFF", .synd = "0000", .etc = "DEADBEEF",
                                     .data0 = "0000000000000000", .data1 = "0000000000000001", .ecc = "00",
                                     .ovf = "1", .mask = "128"},
                                    99999, 12345, 1234567));
  const std::string expected =
      " KR0 Correctable Error [CMN_DP]\n\n"
      " ERROR COUNT       =   123456\n"
      " ERROR COUNT(MASK) =       -7\n\n\n" +
      kTableHead +
      " ( 1) MCU3  CH1  02 0012AB 00F1 |    20     1      60 | 240115_103000 00012 00000001 "
      "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    3 |\n"
      " ( 2) LLC15 B7  FF FFFFFF 0000 | 99999 12345 1234567 | 991231_235959 99999 DEADBEEF "
      "0000000000000000_0000000000000001 00    1  128 |\n" +
      kRule + "\n";
  EXPECT_EQ(formatReport(0, *findFaultType(7), summary), expected);
}

TEST(FormatReport, EveryTitleAndFullRowsFillTheTableWidth) {
  const char* titles[] = {"MCU", "LLC", "VR", "LTC", "ARM", "CORE_DP", "CMN_DP"};
  Summary summary;
  // Sixteen entries bring the line number to two digits. The last has i = 15, and 15 % 10 gives
  // CH5.
  for (int i = 0; i < 16; ++i) summary.entries.push_back(entryOf({.blk = "CH" + std::to_string(i % 10)}, 1, 0, 3));
  for (int type = 1; type <= 7; ++type) {
    const std::vector<std::string> lines = linesOf(formatReport(7, *findFaultType(type), summary));
    EXPECT_EQ(lines[0], std::string(" KR7 Correctable Error [") + titles[type - 1] + "]");
    ASSERT_EQ(lines.size(), 6u + 4u + 16u + 1u);
    EXPECT_EQ(lines[25], " (16) MCU3  CH5  02 0012AB 00F1 |     1     0       3 | 240115_103000 00012 00000001 "
                         "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    3 |");
    // Starts at the first rule, since the title and totals are shorter than the table.
    for (std::size_t i = 6; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 135u) << lines[i];
  }
}

TEST(FormatReport, OddFieldsKeepTheirTextAndTheDateColumns) {
  // Long texts are shown whole and push the line wider; a short time stamp
  // is filled with blanks; empty texts leave their columns empty.
  Summary summary;
  // The unit and block are each one character too long and the address two, so this line is 4
  // wider than the table.
  summary.entries.push_back(entryOf({.date = "2401", .unit = "CORE12", .blk = "MCUX", .adr = "0012ABCD"}, 1, 0, 3));
  // The date has 13 characters and the last one is cut off. The empty unit is filled with five
  // blanks but the empty block is not, and empty OVF and MASK texts are shown as 0.
  summary.entries.push_back(entryOf({.date = "2401151030001", .unit = "", .blk = "", .ovf = "", .mask = ""}, 1, 0, 0));
  const std::vector<std::string> lines = linesOf(formatReport(1, *findFaultType(1), summary));
  EXPECT_EQ(lines[10], " ( 1) CORE12 MCUX  02 0012ABCD 00F1 |     1     0       3 | 2401  _       00012 00000001 "
                       "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    3 |");
  EXPECT_EQ(lines[11], " ( 2)         02 0012AB 00F1 |     1     0       0 | 240115_103000 00012 00000001 "
                       "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    0 |");
}

}  // namespace
}  // namespace krlog::ecc_summary
