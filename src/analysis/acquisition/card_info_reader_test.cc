/*
 * Checks the trimming and the line rules on literal lines, without an archive or a stream. The
 * helper infoOf applies lines in order and then finishes the record, the same sequence that
 * readCardInfo uses on a real member.
 */
#include "analysis/acquisition/card_info_reader.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

TEST(TrimBlanksTest, RemovesBlanksAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
    int removed;
  };
  const Case cases[] = {
      {"  name  ", "name", 4}, {"name", "name", 0},     {"   ", "", 3},
      {"", "", 0},             {"\tname ", "\tname", 1}, {" a b ", "a b", 2},
  };
  // Each case is copied because trimBlanks edits its text in place and the table is const.
  for (Case c : cases) {
    EXPECT_EQ(trimBlanks(&c.text), c.removed);
    EXPECT_EQ(c.text, c.trimmed);
  }
  EXPECT_EQ(trimBlanks(nullptr), -1);
}

CardInfo infoOf(std::initializer_list<std::string_view> lines) {
  CardInfo info;
  for (std::string_view line : lines) applyInfoLine(line, info);
  finishCardInfo(info);
  return info;
}

TEST(CardInfoTest, ReadsTheThreeKeys) {
  CardInfo info = infoOf({"KR Board Name    : KR3-BOARD \n", "KR Board S/N: SN0001\n",
                          "KR Chip S/N : CHIP\n", "    Bus ID : 0000:3b : 00.0\n"});
  EXPECT_EQ(info.boardName, "KR3-BOARD");
  EXPECT_EQ(info.boardSerial, "SN0001");
  EXPECT_EQ(info.busId, "0000:3b");  // parts after the third are dropped

  // The parts " 3b " and " 00.0 " join to " 3b : 00.0 ". Only the outer blanks are trimmed, so
  // those around the inner colon stay.
  EXPECT_EQ(infoOf({"    Bus ID: 3b : 00.0 \n"}).busId, "3b : 00.0");
}

TEST(CardInfoTest, MissingOrOddValues) {
  struct Case {
    std::vector<std::string_view> lines;
    CardInfo expected;
  };
  // Expected values are in the order board name, board serial, bus id. applyInfoLine has no check
  // for "#" itself, so the "#x" row also pins down how the helpers it calls treat such a value.
  const Case cases[] = {
      {{}, {"0", "0", "0"}},
      {{"KR Board Name :\n"}, {"0", "0", "0"}},
      {{"KR Board Name :#x\n"}, {"0", "0", "0"}},
      {{"KR Board Name :   \n"}, {"0", "0", "0"}},  // blanks only: trimmed to nothing
      {{"KR Board Name : a : b\n"}, {"a", "0", "0"}},
      {{"    Bus ID : 3b\n"}, {"0", "0", "0"}},    // no second ":" part
      {{"Old KR Board Name : x\n", "  KR Board S/N : y\n"}, {"0", "0", "0"}},
      {{"KR Board Name : first\n", "KR Board Name : second\n"}, {"second", "0", "0"}},
      {{"KR Board Name : kept\n", "KR Board Name :\n"}, {"kept", "0", "0"}},
      {{"Bus ID : 3b : 00.0\n"}, {"0", "0", "0"}},  // the key has four leading blanks
  };
  for (const Case& c : cases) {
    // Repeats the steps of infoOf, which takes an initializer list and so cannot be given the
    // vector of a case.
    CardInfo info;
    for (std::string_view line : c.lines) applyInfoLine(line, info);
    finishCardInfo(info);
    EXPECT_EQ(info.boardName, c.expected.boardName) << (c.lines.empty() ? "" : c.lines[0]);
    EXPECT_EQ(info.boardSerial, c.expected.boardSerial);
    EXPECT_EQ(info.busId, c.expected.busId);
  }
}

TEST(CardInfoTest, LongValuesAreKeptWhole) {
  std::string name(80, 'N');
  // The joined line is a temporary that lives until the whole expression ends, so the view passed
  // to infoOf stays valid.
  EXPECT_EQ(infoOf({"KR Board Name : " + name + "\n"}).boardName, name);
}

}  // namespace
}  // namespace krlog::analysis
