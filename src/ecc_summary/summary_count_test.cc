/*
 * Feeds small logs to countRow and checks entries, sums and the point where the scan ends. The
 * logs are written oldest first, as in a file, and countNewestFirst walks them backwards, so the
 * last row of a table is the first one counted. Keep that reversal in mind when reading the
 * expected entry order.
 */
#include "ecc_summary/summary_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;

// Counts the rows given oldest first, as they stand in a log, visiting them
// newest first; returns how many were visited before the scan ended.
std::size_t countNewestFirst(Summary& summary, const std::vector<RowSpec>& oldestFirst) {
  std::vector<std::string> lines;
  for (const RowSpec& row : oldestFirst) lines.push_back(fixture::viewerLine(row));
  std::size_t visited = 0;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    // The refused row leaves the loop before the increment, so it is not part of the returned
    // number.
    if (!countRow(summary, fixture::parsedRow(*line))) break;
    ++visited;
  }
  return visited;
}

TEST(CountRow, OneLocationKeepsItsNewestRowAndSumsAllOfThem) {
  std::vector<RowSpec> rows;
  // Rows 1 to 20 get dates ending in 01 to 20, padded to two digits to keep the width of the date.
  // The masks add up to 20 * 21 / 2 = 210, and row 4 alone has an overflow.
  for (int i = 1; i <= 20; ++i) {
    rows.push_back({.date = "2401151030" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                    .logNo = "000" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                    .ovf = i == 4 ? "1" : "0",
                    .mask = std::to_string(i)});
  }
  Summary summary;
  EXPECT_EQ(countNewestFirst(summary, rows), 20u);
  ASSERT_EQ(summary.entries.size(), 1u);
  const SummaryEntry& entry = summary.entries[0];
  EXPECT_EQ(entry.errorCount, 20);
  EXPECT_EQ(entry.overflowSum, 1);
  EXPECT_EQ(entry.maskSum, 210);
  // Row 20 is visited first and opens the entry; the 19 older rows change the sums but must not
  // replace it.
  EXPECT_EQ(entry.latest.date, "240115103020");
  EXPECT_EQ(entry.latest.logNo, "00020");
  EXPECT_EQ(entry.latest.mask, 20);
  EXPECT_EQ(summary.totalErrors, 20);
  EXPECT_EQ(summary.totalMask, 210);
}

// The last row opens entry 0, the five rows above it open entries 1 to 5 from SYND up to UNIT, and
// the first row then joins entry 0. Seven rows thus give six entries.
TEST(CountRow, LocationsDifferInAnyKeyFieldAndNowhereElse) {
  const std::vector<RowSpec> rows = {
      {},
      {.unit = "MCU4"},
      {.blk = "CH2"},
      {.pos = "03"},
      {.adr = "0012AC"},
      {.synd = "00F2"},
      // Same location as the first row: other fields do not matter.
      {.date = "240116000000", .logNo = "00099", .etc = "FFFFFFFF", .data0 = "1111111111111111", .ecc = "FFFF"},
  };
  Summary summary;
  countNewestFirst(summary, rows);
  ASSERT_EQ(summary.entries.size(), 6u);
  // The newest row opened the first entry, which is the first row's location.
  EXPECT_EQ(summary.entries[0].errorCount, 2);
  EXPECT_EQ(summary.entries[0].latest.logNo, "00099");
  EXPECT_EQ(summary.entries[1].latest.synd, "00F2");
  EXPECT_EQ(summary.entries[5].latest.unit, "MCU4");
  EXPECT_EQ(summary.entries[5].errorCount, 1);
}

// Addresses run from 000010 to 000026. Counting starts at 000026, so the sixteen entries end with
// 000011 and both rows of 000010 find the table full. They still count in the totals: 34 errors
// and a mask sum of 34 * 5 = 170.
TEST(CountRow, SeventeenLocationsLeaveTheOldestOutOfTheTableButNotTheTotals) {
  std::vector<RowSpec> rows;
  for (int location = 0; location < 17; ++location) {
    // Two rows per location; location 0 is the oldest.
    for (int i = 0; i < 2; ++i) rows.push_back({.adr = "0000" + std::to_string(10 + location), .mask = "5"});
  }
  Summary summary;
  EXPECT_EQ(countNewestFirst(summary, rows), 34u);
  ASSERT_EQ(summary.entries.size(), kMaxSummaryEntries);
  EXPECT_EQ(summary.entries.front().latest.adr, "000026");
  EXPECT_EQ(summary.entries.back().latest.adr, "000011");
  for (const SummaryEntry& entry : summary.entries) EXPECT_EQ(entry.errorCount, 2);
  EXPECT_EQ(summary.totalErrors, 34);
  EXPECT_EQ(summary.totalMask, 170);
}

// The masks 3 and 2 of the two newest rows are counted, giving 5. The OLD row with MCU5 then ends
// the scan, so the oldest row is not reached although its chip matches.
TEST(CountRow, AnotherChipEndsTheScanAndIsNotCounted) {
  const std::vector<RowSpec> rows = {
      {.cpuid = "NEW", .mask = "1"},  // back on the new chip's serial: older than the change, not counted
      {.cpuid = "OLD", .mask = "10"},
      {.cpuid = "OLD", .unit = "MCU5", .mask = "10"},
      {.cpuid = "NEW", .mask = "2"},
      {.cpuid = "NEW", .unit = "MCU1", .mask = "3"},
  };
  Summary summary;
  EXPECT_EQ(countNewestFirst(summary, rows), 2u);
  EXPECT_EQ(summary.totalErrors, 2);
  EXPECT_EQ(summary.totalMask, 5);
  ASSERT_EQ(summary.entries.size(), 2u);
  EXPECT_EQ(summary.entries[0].latest.unit, "MCU1");
  EXPECT_EQ(summary.entries[1].errorCount, 1);
}

// Three times 2147483647 is 6442450941, well beyond a signed 32-bit sum. The rows are identical,
// so they all land in one entry.
TEST(CountRow, SumsPastTheThirtyTwoBitRangeDoNotWrap) {
  Summary summary;
  const std::vector<RowSpec> rows(3, RowSpec{.ovf = "2147483647", .mask = "2147483647"});
  countNewestFirst(summary, rows);
  // The braces make the multiplication itself run in 64 bits; with plain int it would overflow.
  EXPECT_EQ(summary.totalMask, 3 * std::int64_t{2147483647});
  EXPECT_EQ(summary.entries[0].overflowSum, 3 * std::int64_t{2147483647});
}

}  // namespace
}  // namespace krlog::ecc_summary
