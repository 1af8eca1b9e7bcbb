/*
 * Tests the unit table from the bottom up: one piece split into columns, whole texts cut into
 * pieces, lookup by code, random input and the failure to open a file. All but the last work on
 * strings in memory and need neither a table file nor the reader program.
 */
#include "analysis/report/fru_table.h"

#include <random>

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

struct Row {
  std::string code, reservedChar, unitName, auxText, noteText;
};

Row rowOf(const FruEntry& entry) {
  return {entry.code, entry.reservedChar, entry.unitName, entry.auxText, entry.noteText};
}

// The input line is attached to each check, because the cases run in a loop and a failure would
// not tell which one it was.
void expectRow(const FruEntry& entry, const Row& want, const std::string& line) {
  const Row got = rowOf(entry);
  EXPECT_EQ(got.code, want.code) << line;
  EXPECT_EQ(got.reservedChar, want.reservedChar) << line;
  EXPECT_EQ(got.unitName, want.unitName) << line;
  EXPECT_EQ(got.auxText, want.auxText) << line;
  EXPECT_EQ(got.noteText, want.noteText) << line;
}

TEST(ParseFruLine, SplitsColumnsAtEveryColonAndCutsThemToTheirWidths) {
  struct Case {
    std::string line;
    Row row;
  };
  // With the 8 characters in front, this line is longer than a piece of 255. parseFruLine has no
  // length limit of its own, so calling it directly lets the 300-character cut of the note show.
  const std::string longNote(320, 'n');
  // The cases cover missing and empty columns, each width limit, text after the fifth column, and
  // the dropped last character: "no newline" loses its "e". The NUL case passes its length of 8,
  // since a plain literal would end at the NUL.
  const Case cases[] = {
      {"V3SPEX12Z1:A:CORE03:aux:EIA30A.5 core note\n", {"V3SPEX12Z1", "A", "CORE03", "aux", "EIA30A.5 core note"}},
      {"fruKR:\n", {"fruKR", "", "", "", ""}},
      {"VPEU\n", {"VPEU", "", "", "", ""}},
      {"A::name::note\n", {"A", "", "name", "", "note"}},
      {"ABCDEFGHIJKLMNOPQRST:xyz:u\n", {"ABCDEFGHIJKLMNOP", "x", "u", "", ""}},
      {"C:R:" + std::string(30, 'u') + ":" + std::string(30, 'a') + ":x\n",
       {"C", "R", std::string(27, 'u'), std::string(25, 'a'), "x"}},
      {"C:R:U:A:" + longNote + "\n", {"C", "R", "U", "A", std::string(300, 'n')}},
      {"C:R:U:A:note: with a colon:more\n", {"C", "R", "U", "A", "note"}},
      {"C:R:U:A: kept blanks \n", {"C", "R", "U", "A", " kept blanks "}},
      {"C:R:U:A:no newline", {"C", "R", "U", "A", "no newlin"}},
      {std::string("ab\0cd:e\n", 8), {"a", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    const auto entry = parseFruLine(c.line);
    ASSERT_TRUE(entry.has_value()) << c.line;
    expectRow(*entry, c.row, c.line);
  }
}

TEST(ParseFruLine, SkipsCommentsWhiteSpaceLinesAndEmptyPieces) {
  // "\n" is skipped as white space before its last character would be dropped. The string that
  // starts with a NUL is empty once cut there.
  for (const std::string& line : std::vector<std::string>{"# comment\n", "\n", " X:a\n", "\tX:a\n", "\vX\n", "\fX\n", "\rX\n", "",
                                 std::string("\0X:a\n", 5)}) {
    EXPECT_FALSE(parseFruLine(line).has_value()) << line;
  }
  // A single character is only its newline: a row with every column empty.
  ASSERT_TRUE(parseFruLine("X").has_value());
  EXPECT_EQ(parseFruLine("X")->code, "");
}

TEST(ParseFruText, ReadsLongLinesInPiecesOf255Characters) {
  // 300 characters: a first piece of 255 (254 used) and a second of 45 plus the newline.
  const std::string line = "P" + std::string(253, 'a') + "Z" + "Q" + std::string(44, 'b') + "\n";
  ASSERT_EQ(line.size(), 301u);
  const FruTable table = parseFruText("# table\n\n" + line + "  indented:x\n");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].code, "P" + std::string(15, 'a'));
  EXPECT_EQ(table[1].code, "Q" + std::string(15, 'b'));

  // A second piece that begins with a blank or "#" is skipped like a line.
  const std::string blankRest = "P" + std::string(254, 'a') + " rest\n";
  // "P" and 254 letters fill the first piece, so the second is " rest" with its newline and yields
  // no row.
  EXPECT_EQ(parseFruText(blankRest).size(), 1u);
}

TEST(FruTable, FindsTheFirstRowOfACodeByItsFirst16Characters) {
  const FruTable table = parseFruText(
      "VMC03Z23:A:first::one\n"
      "VMC03Z5:A:other::two\n"
      "VMC03Z23:A:second::three\n"
      "ABCDEFGHIJKLMNOPQR:A:long::four\n");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.findFruEntry("VMC03Z23"), 0u);
  EXPECT_EQ(table.findFruEntry("VMC03Z5"), 1u);
  // Both the stored code and this one are cut to "ABCDEFGHIJKLMNOP", so they match although their
  // endings differ.
  EXPECT_EQ(table.findFruEntry("ABCDEFGHIJKLMNOPXYZ"), 3u);
  EXPECT_EQ(table.findFruEntry("vmc03z23"), std::nullopt);
  // A lookup compares the whole cut code; the beginning of a stored code is not enough.
  EXPECT_EQ(table.findFruEntry("VMC03Z2"), std::nullopt);
}

TEST(ParseFruText, SurvivesArbitraryBytes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    // Lengths run from 0 to 1393, so from round 37 on (259 characters) a text needs more than one
    // piece.
    const int length = round * 7;
    for (int i = 0; i < length; ++i) {
      const int b = byte(random);
      // Values below 60 all become colons, the newline among them, so these texts are cut by
      // length alone and are rich in columns.
      text.push_back(b < 60 ? ':' : static_cast<char>(b));
    }
    const FruTable table = parseFruText(text);
    for (const FruEntry& entry : table.rows()) {
      EXPECT_LE(entry.code.size(), 16u);
      EXPECT_LE(entry.noteText.size(), 300u);
    }
  }
}

TEST(LoadFruTable, AnUnreadableTableIsAnOpenFailureFiledUnderTheLogNumber) {
  // The path does not exist, so loading stops at the first check, before a reader is started.
  const StageResult<FruTable> table = loadFruTable("/nonexistent/kr_eif.tbl", "00042");
  ASSERT_FALSE(table.ok());
  EXPECT_EQ(table.failure().kind, MessageKind::fruTableOpen);
  EXPECT_EQ(table.failure().logNumber, "00042");
  EXPECT_EQ(table.failure().detail, "");
}

}  // namespace
}  // namespace krlog::analysis
