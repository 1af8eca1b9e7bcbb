#include "ecc_summary/ecc_row.h"

#include <gtest/gtest.h>

#include "ecc_summary/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;

TEST(ParseViewerLine, TakesTheFourteenColumnsInOrder) {
  const auto row = parseViewerLine(
      "240115103000,00012,CHIP1,MCU3,CH1,02,0012AB,00F1,00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,1,128");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->date, "240115103000");
  EXPECT_EQ(row->logNo, "00012");
  EXPECT_EQ(row->cpuid, "CHIP1");
  EXPECT_EQ(row->unit, "MCU3");
  EXPECT_EQ(row->blk, "CH1");
  EXPECT_EQ(row->pos, "02");
  EXPECT_EQ(row->adr, "0012AB");
  EXPECT_EQ(row->synd, "00F1");
  EXPECT_EQ(row->etc, "00000001");
  EXPECT_EQ(row->data0, "0123456789ABCDEF");
  EXPECT_EQ(row->data1, "FEDCBA9876543210");
  EXPECT_EQ(row->ecc, "1A2B");
  EXPECT_EQ(row->ovf, 1);
  EXPECT_EQ(row->mask, 128);
}

TEST(ParseViewerLine, EdgesOfTheLineLayout) {
  // Empty fields stay in their place; long fields stay whole; a line with
  // fewer than 14 fields is no row; fields after the 14th are ignored.
  const std::string emptyLine = fixture::viewerLine({.unit = "", .blk = "", .ovf = "", .mask = ""});
  const auto empty = parseViewerLine(emptyLine);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->unit, "");
  EXPECT_EQ(empty->blk, "");
  EXPECT_EQ(empty->pos, "02");
  EXPECT_EQ(empty->ovf, 0);
  EXPECT_EQ(empty->mask, 0);

  const std::string longLine = fixture::viewerLine({.unit = "CORE12", .blk = "MCUX", .adr = "0012ABCD"});
  const auto longFields = parseViewerLine(longLine);
  ASSERT_TRUE(longFields);
  EXPECT_EQ(longFields->unit, "CORE12");
  EXPECT_EQ(longFields->blk, "MCUX");
  EXPECT_EQ(longFields->adr, "0012ABCD");

  const std::string extraLine = fixture::viewerLine({.mask = "7"}) + ",99,x";
  const auto extra = parseViewerLine(extraLine);
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->mask, 7);

  EXPECT_EQ(parseViewerLine(",,,,,,,,,,,,,")->cpuid, "");
  const char* notRows[] = {"", "240115103000", ",,,,,,,,,,,,",
                           "240115103000,00012,CHIP1,MCU3,CH1,02,0012AB,00F1,00000001,0123,4567,1A2B,0"};
  for (const char* line : notRows) EXPECT_FALSE(parseViewerLine(line)) << line;
}

TEST(ParseRecorderLine, SkipsKrNoAndTakesTheRest) {
  const std::string line = fixture::recorderLine({.cpuid = "CHIP9", .unit = "VCC1", .mask = "5"}, "KR3");
  const auto parsed = parseRecorderLine(line);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->cardName, "KR3");
  EXPECT_EQ(parsed->row.date, "240115103000");
  EXPECT_EQ(parsed->row.logNo, "00012");
  EXPECT_EQ(parsed->row.cpuid, "CHIP9");
  EXPECT_EQ(parsed->row.unit, "VCC1");
  EXPECT_EQ(parsed->row.ecc, "1A2B");
  EXPECT_EQ(parsed->row.mask, 5);
  // A 14-column row is too short for the recorder's layout.
  EXPECT_FALSE(parseRecorderLine(fixture::viewerLine({})));
}

TEST(IsHeaderRow, KnowsTheColumnNameLineOfBothLayouts) {
  EXPECT_TRUE(isHeaderRow(*parseViewerLine("DATE,LOGNO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,MASK")));
  EXPECT_TRUE(isHeaderRow(parseRecorderLine(fixture::kRecorderHeader)->row));
  const std::string row = fixture::viewerLine({});
  EXPECT_FALSE(isHeaderRow(*parseViewerLine(row)));
}

}  // namespace
}  // namespace krlog::ecc_summary
