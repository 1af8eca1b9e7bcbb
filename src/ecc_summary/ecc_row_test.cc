/*
 * Checks that log lines are cut into the right columns, that header lines are recognised, and that
 * the word-wise text comparison misses no byte. Several cases build a line from the fixture's
 * defaults with a few columns replaced, parse it and compare the views with literals. The views
 * point into the line, so a line whose texts are read later is a literal or is kept in a named
 * string; a temporary would leave them dangling.
 */
#include "ecc_summary/ecc_row.h"

#include <gtest/gtest.h>

#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;

TEST(ParseViewerLine, TakesTheFourteenColumnsInOrder) {
  EccRowView parsed;
  ASSERT_TRUE(parseViewerLine(
      "240115103000,00012,CHIP1,MCU3,CH1,02,0012AB,00F1,00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,1,128",
      parsed));
  const EccRowView* row = &parsed;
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
  EXPECT_EQ(row->location, "MCU3,CH1,02,0012AB,00F1");
}

TEST(ParseViewerLine, EdgesOfTheLineLayout) {
  // Empty fields stay in their place; long fields stay whole; a line with
  // fewer than 14 fields is no row; fields after the 14th are ignored.
  const std::string emptyLine = fixture::viewerLine({.unit = "", .blk = "", .ovf = "", .mask = ""});
  const EccRowView parsedEmpty = fixture::parsedRow(emptyLine);
  const EccRowView* empty = &parsedEmpty;
  EXPECT_EQ(empty->unit, "");
  EXPECT_EQ(empty->blk, "");
  EXPECT_EQ(empty->pos, "02");
  EXPECT_EQ(empty->ovf, 0);
  EXPECT_EQ(empty->mask, 0);
  // The location runs from the start of UNIT to the end of SYND, so the empty UNIT and BLK still
  // leave their two commas.
  EXPECT_EQ(empty->location, ",,02,0012AB,00F1");

  const std::string longLine = fixture::viewerLine({.unit = "CORE12", .blk = "MCUX", .adr = "0012ABCD"});
  const EccRowView parsedLong = fixture::parsedRow(longLine);
  const EccRowView* longFields = &parsedLong;
  EXPECT_EQ(longFields->unit, "CORE12");
  EXPECT_EQ(longFields->blk, "MCUX");
  EXPECT_EQ(longFields->adr, "0012ABCD");

  const std::string extraLine = fixture::viewerLine({.mask = "7"}) + ",99,x";
  // The comma before 99 ends the 14th field, so CNT reads 7 and not the text up to the end of the
  // line.
  EXPECT_EQ(fixture::parsedRow(extraLine).mask, 7);

  EXPECT_EQ(fixture::parsedRow(",,,,,,,,,,,,,").cpuid, "");
  // Commas only, more than one chunk of them: every field empty.
  const std::string commaLine(40, ',');
  // The vector path, where compiled in, notes all 16 commas of the first chunk before its count is
  // cut to 14. UNIT to SYND are fields 3 to 7, empty around the commas at offsets 3 to 6, which
  // gives the location's four commas.
  const EccRowView commas = fixture::parsedRow(commaLine);
  EXPECT_EQ(commas.date, "");
  EXPECT_EQ(commas.location, ",,,,");
  EXPECT_EQ(commas.mask, 0);
  // An empty line counts as one field, and 12 commas make 13, one short of a row.
  const char* notRows[] = {"", "240115103000", ",,,,,,,,,,,,",
                           "240115103000,00012,CHIP1,MCU3,CH1,02,0012AB,00F1,00000001,0123,4567,1A2B,0"};
  EccRowView row;
  for (const char* line : notRows) EXPECT_FALSE(parseViewerLine(line, row)) << line;
}

TEST(ParseRecorderLine, SkipsKrNoAndTakesTheRest) {
  const std::string line = fixture::recorderLine({.cpuid = "CHIP9", .unit = "VCC1", .mask = "5"}, "KR3");
  std::string_view cardName;
  EccRowView row;
  ASSERT_TRUE(parseRecorderLine(line, cardName, row));
  EXPECT_EQ(cardName, "KR3");
  EXPECT_EQ(row.date, "240115103000");
  EXPECT_EQ(row.logNo, "00012");
  EXPECT_EQ(row.cpuid, "CHIP9");
  EXPECT_EQ(row.unit, "VCC1");
  EXPECT_EQ(row.ecc, "1A2B");
  EXPECT_EQ(row.mask, 5);
  EXPECT_EQ(row.location, "VCC1,CH1,02,0012AB,00F1");
  // A 14-column row is too short for the recorder's layout.
  EXPECT_FALSE(parseRecorderLine(fixture::viewerLine({}), cardName, row));
}

TEST(IsHeaderRow, KnowsTheColumnNameLineOfBothLayouts) {
  EXPECT_TRUE(isHeaderRow(fixture::parsedRow("DATE,LOGNO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,MASK")));
  std::string_view cardName;
  EccRowView recorderHeader;
  ASSERT_TRUE(parseRecorderLine(fixture::kRecorderHeader, cardName, recorderHeader));
  EXPECT_TRUE(isHeaderRow(recorderHeader));
  const std::string line = fixture::viewerLine({});
  EXPECT_FALSE(isHeaderRow(fixture::parsedRow(line)));
}

TEST(SameText, ComparesEveryByteOfAnyLength) {
  const std::string base = "MCU3,CH1,02,0012AB,00F1";
  EXPECT_TRUE(sameText(base, std::string(base)));
  EXPECT_TRUE(sameText("", ""));
  // Lengths 1 and 7 use the byte loop alone, 8 and 16 whole words alone, and 9 and 23 both;
  // flipping one bit at each position shows that both loops reach it.
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    const std::string_view a(base.data(), length);
    for (std::size_t at = 0; at < length; ++at) {
      std::string b(a);
      b[at] ^= 1;
      EXPECT_FALSE(sameText(a, b)) << length << " " << at;
    }
    EXPECT_FALSE(sameText(a, base.substr(0, length - 1)));
  }
}

}  // namespace
}  // namespace krlog::ecc_summary
