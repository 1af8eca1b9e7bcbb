/*
 * Checks the console suspect table character by character: the header against the column
 * positions, the rows for a unit's own percentage and for each split with the host, and values
 * that fill their columns. The expected strings spell out the blanks, so a change to any column
 * width has to be made here and in the header text together.
 */
#include "analysis/report/console_table.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

ReportUnit cardUnit(std::string name = "KR-Board-A") { return {"KR", 100, std::move(name), "SN0001", "0000:3b:00.0"}; }

TEST(ConsoleTableHead, LinesUpWithTheRowColumns) {
  const auto head = consoleTableHead();
  ASSERT_EQ(head.size(), 3u);
  EXPECT_EQ(head[0], std::string(66, ' ') + "<LEVEL=FRU>\n");
  const std::string& header = head[1];
  EXPECT_EQ(header.find("UNIT"), 4u);
  // The percent field starts at 21 (indent 4 plus code 17) with two blanks and three digits, so
  // "%" stands above the last digit, at 25. The field's 8 characters then put NAME at 29, the 28
  // of the name put SERIAL NO. at 57, and 13 more put BUS ID at 70.
  EXPECT_EQ(header.find('%'), 25u);
  EXPECT_EQ(header.find("NAME"), 29u);
  EXPECT_EQ(header.find("SERIAL NO."), 57u);
  EXPECT_EQ(header.find("BUS ID"), 70u);
  EXPECT_EQ(header.back(), '\n');
  EXPECT_EQ(head[2], std::string(80, '-') + "\n");
}

TEST(ConsoleTableRows, OwnShareShowsTheUnitsPercentAndNoHostRow) {
  const auto rows = consoleTableRows({ShareSplit::OWN, {cardUnit()}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            "    KR                 100   KR-Board-A                  SN0001       0000:3b:00.0              \n");
  // 70 characters up to the bus id, 26 for the bus id and the newline.
  EXPECT_EQ(rows[0].size(), 97u);
  EXPECT_EQ(rows[1], "\n");
}

TEST(ConsoleTableRows, SplitsShowTheCardShareAndTheHostRow) {
  const struct {
    ShareSplit split;
    const char* card;
    const char* host;
  } cases[] = {
      {ShareSplit::SPLIT_95_5, "   95   ", "    KH                   5   Other(MB,PCIe-riser,CPU etc)\n"},
      {ShareSplit::SPLIT_90_10, "   90   ", "    KH                  10   Other(MB,PCIe-riser,CPU etc)\n"},
      {ShareSplit::SPLIT_25_75, "   25   ", "    KH                  75   Other(MB,PCIe-riser,CPU etc)\n"},
  };
  for (const auto& c : cases) {
    const auto rows = consoleTableRows({c.split, {cardUnit()}});
    ASSERT_EQ(rows.size(), 3u);
    // The unit's own 100 percent must not appear here: the split's card share replaces it.
    EXPECT_EQ(rows[0].substr(21, 8), c.card);
    EXPECT_EQ(rows[1], c.host);
    EXPECT_EQ(rows[2], "\n");
  }
  // Without a unit only the host row and the empty line remain.
  const auto hostOnly = consoleTableRows({ShareSplit::SPLIT_95_5, {}});
  ASSERT_EQ(hostOnly.size(), 2u);
  EXPECT_EQ(hostOnly[0].substr(0, 6), "    KH");
}

TEST(ConsoleTableRow, FullWidthValuesRunIntoTheNextColumn) {
  ReportUnit unit = cardUnit(std::string(28, 'N'));
  unit.serial = std::string(13, 'S');
  unit.busId = std::string(26, 'B');
  // Even a full code keeps a gap of three blanks before "100": one from its own column and two
  // from the percent field.
  unit.code = std::string(16, 'C');
  EXPECT_EQ(consoleTableRow(unit, ShareSplit::OWN),
            "    " + std::string(16, 'C') + "   100   " + std::string(28, 'N') + std::string(13, 'S') +
                std::string(26, 'B') + "\n");
}

}  // namespace
}  // namespace krlog::analysis
