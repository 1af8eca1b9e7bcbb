/*
 * Checks how definition text becomes table entries, going from single number fields through one
 * line to a whole stream. The number tests feed the same text to the decimal and the hexadecimal
 * reader; the line tests then rely on those rules when they check the fields of an entry. The
 * stream tests run readDefinitionTable over in-memory text and look at the order, count and texts
 * of what it appended.
 */
#include "analysis/acquisition/definition_table.h"

#include <gtest/gtest.h>

#include "analysis/testing/test_streams.h"

namespace krlog::analysis {
namespace {

TEST(NumericFieldTest, DecimalKeepsLow8BitsAndHexLow32Bits) {
  struct Case {
    std::string_view field;
    unsigned decimal;
    std::uint32_t hex;
  };
  // Both readers stop at the first character they cannot use. "805080f0zz" is 805080 in decimal,
  // and 805080 - 3144 * 256 = 216, while the hexadecimal reader goes on to the "z". "0xg" keeps
  // its prefix because no hex digit follows, so the leading "0" is the whole number. "\xE9" and
  // "5" are separate literals because a hex escape would otherwise take in the 5.
  const Case cases[] = {
      {"5", 5, 0x5},
      {"260", 4, 0x260},
      {"  +7", 7, 0x7},
      {"\v-2", 254, 0xFFFFFFFE},
      {"\xE9" "5", 0, 0},
      {"-1", 255, 0xFFFFFFFF},
      {"70000", 112, 0x70000},
      {"0x805080F0", 0, 0x805080F0},
      {"805080f0zz", 216, 0x805080F0},
      {"1FFFFFFFF", 1, 0xFFFFFFFF},
      {"abc", 0, 0xABC},
      {"zz", 0, 0},
      {"0xg", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimalLow8(c.field), c.decimal) << c.field;
    EXPECT_EQ(hexadecimal32(c.field), c.hex) << c.field;
  }
}

TEST(ParseDefinitionLineTest, TakesNineAtSeparatedFields) {
  DefinitionEntry entry;
  // Fields 1 and 8 ("D" and "x") must be present but reach no member of the entry. 260 comes out
  // as 4, since 260 - 256 = 4.
  ASSERT_TRUE(parseDefinitionLine("D@AVSP_CORE_ERR@260@0x80500000@3@805080F0@12@x@Core error\n", entry));
  EXPECT_EQ(entry.bitName, "AVSP_CORE_ERR");
  EXPECT_EQ(entry.caseNumber, 4);
  EXPECT_EQ(entry.upperAddress, 0x80500000u);
  EXPECT_EQ(entry.upperBit, 3);
  EXPECT_EQ(entry.address, 0x805080F0u);
  EXPECT_EQ(entry.bit, 12);
  EXPECT_EQ(entry.description, "Core error\n");  // the last field keeps the newline
}

TEST(ParseDefinitionLineTest, RejectsCommentsAndShortLines) {
  struct Case {
    std::string_view line;
    bool accepted;
  };
  const Case cases[] = {
      {"#D@N@1@0@2@3@4@x@d\n", false},
      {"D@N@1@0@2@3@4@x@#d\n", false},   // field 9 is a comment
      {"D@N@1@0@2@3@4@#x@d\n", false},   // field 8 is a comment
      {"D@N@1@0@2@3@4@x\n", false},      // eight fields
      {"D@N@1@0@2@3@4@@d\n", false},     // "@@" is one separator: eight fields
      {"@@D@N@1@0@2@3@4@x@d\n", true},   // leading "@" ignored
      {"D@N@1@0@2@3@4@x@d@extra\n", true},
      {"\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    DefinitionEntry entry;
    EXPECT_EQ(parseDefinitionLine(c.line, entry), c.accepted) << c.line;
  }
}

TEST(ParseDefinitionLineTest, EmptyFieldShiftsTheFollowingOnes) {
  DefinitionEntry entry;
  // The empty third field vanishes into the "@@" run, so "1" is read as the case number and "5" as
  // the bit. Nine fields are still found, which is why the line is accepted.
  ASSERT_TRUE(parseDefinitionLine("D@N@@1@2@3@4@5@6@7\n", entry));
  EXPECT_EQ(entry.caseNumber, 1);
  EXPECT_EQ(entry.upperAddress, 0x2u);
  EXPECT_EQ(entry.bit, 5);
  EXPECT_EQ(entry.description, "7\n");
}

TEST(ParseDefinitionLineTest, CutsNameAndDescription) {
  DefinitionEntry entry;
  // The entry's texts point into this string, so it has to be a named variable that outlives the
  // checks. The newline lies beyond the 150 characters kept.
  std::string line = "D@" + std::string(25, 'N') + "@1@0@2@3@4@x@" + std::string(200, 'd') + "\n";
  ASSERT_TRUE(parseDefinitionLine(line, entry));
  EXPECT_EQ(entry.bitName, std::string(20, 'N'));
  EXPECT_EQ(entry.description, std::string(150, 'd'));
}

TEST(ReadDefinitionTableTest, LongLinePiecesAreParsedAsLines) {
  // The head has 17 characters, so 982 letters bring the first piece to 999, the most a buffer of
  // 1000 delivers. The cut falls just before "Q@N2", and the rest of the line parses as a
  // definition of its own.
  std::string head = "D@N1@1@0@2@3@4@x@";
  std::string line = head + std::string(999 - head.size(), 'a') + "Q@N2@9@0@2@3@4@x@tail\n";
  UniqueFile stream = streamOf(line + "# comment\nD@N3@3@0@2@3@4@x@d\n");
  DefinitionTable table;
  readDefinitionTable(stream.get(), table);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].bitName, "N1");
  EXPECT_EQ(table[0].description, std::string(150, 'a'));
  EXPECT_EQ(table[1].bitName, "N2");
  EXPECT_EQ(table[1].description, "tail\n");
  EXPECT_EQ(table[2].bitName, "N3");
}

TEST(ReadDefinitionTableTest, KeepsEveryLineBeyondTheDesignCapacity) {
  // readDefinitionTable reserves nothing itself, so this table has to grow on its own past 262144
  // entries. The last name, "N262146", shows that the end of the text was not dropped.
  constexpr std::size_t kLines = 262144 + 3;
  std::string text;
  for (std::size_t i = 0; i < kLines; ++i) text += "D@N" + std::to_string(i) + "@1@0@2@3@4@x@d\n";
  UniqueFile stream = streamOf(text);
  DefinitionTable table;
  readDefinitionTable(stream.get(), table);
  ASSERT_EQ(table.size(), kLines);
  EXPECT_EQ(table[kLines - 1].bitName, "N" + std::to_string(kLines - 1));
}

}  // namespace
}  // namespace krlog::analysis
