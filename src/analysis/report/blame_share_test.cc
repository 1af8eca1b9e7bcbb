/*
 * Tests each stage of the share decision by itself and then all of them together. faultCodeList()
 * writes lists in their byte form for buildSuspectList(), and unitsWithNotes() makes units of
 * which only the note matters. The note flags are also compared with a regular expression per flag
 * on many nearby texts. The last test runs notes and error bits through computeNoteFlags() and
 * evlParity() before decideShare(), so its rows cover the whole chain.
 */
#include "analysis/report/blame_share.h"

#include <gtest/gtest.h>

#include <functional>

#include "analysis/testing/regex_reference.h"

namespace krlog::analysis {
namespace {

struct Code {
  std::string text;
  int percent = 0;
};

// A fault code list in its byte form: one group per inner list.
std::vector<std::uint8_t> faultCodeList(const std::vector<std::vector<Code>>& groups) {
  std::vector<std::uint8_t> bytes;
  for (const auto& group : groups) {
    // A group starts with four bytes, the last two of which hold its number of codes, high byte
    // first.
    bytes.insert(bytes.end(), {0, 0, static_cast<std::uint8_t>(group.size() >> 8),
                               static_cast<std::uint8_t>(group.size())});
    for (const Code& code : group) {
      // A record takes 20 bytes: two zero bytes, the percent with its high byte first, and 16
      // bytes of text.
      bytes.insert(bytes.end(), {0, 0, static_cast<std::uint8_t>(code.percent >> 8),
                                 static_cast<std::uint8_t>(code.percent)});
      // Longer codes are cut and shorter ones filled with NULs. A code of exactly 16 characters
      // has no NUL at its end.
      std::string field = code.text.substr(0, 16);
      field.resize(16, '\0');
      bytes.insert(bytes.end(), field.begin(), field.end());
    }
  }
  return bytes;
}

// The order is board name, serial, bus id.
CardInfo card() { return {"KR-Board-A", "SN0001", "0000:3b:00.0"}; }

// "UNKNOWN" has no table row and is not the card code, so four codes give three units.
TEST(BuildSuspectList, KeepsTableCodesAndTheCardInListOrderAndDropsTheRest) {
  const FruTable table = parseFruText(
      "V3SPEX12Z1:A:core3 sp:aux3:EIA30A.5 core note\n"
      "ABCDEFGHIJKLMNOP:A:long:auxL:sixteen\n");
  // The 16-character code fills its field without a NUL, so its end has to come from the width.
  // The card code sits in a second group to show that the walk goes on past a group's end.
  const auto list = faultCodeList({{{"V3SPEX12Z1"}, {"UNKNOWN"}, {"ABCDEFGHIJKLMNOP"}}, {{"fruKR", 100}}});

  // The 4 counts codes over both groups, not groups.
  const SuspectList suspects = buildSuspectList(list, 4, table, card());
  ASSERT_EQ(suspects.size(), 3u);
  EXPECT_EQ(suspects[0].code, "V3SPEX12Z1");
  EXPECT_EQ(suspects[0].percent, 0);
  EXPECT_EQ(suspects[0].unitName, "core3 sp");
  EXPECT_EQ(suspects[0].auxText, "aux3");
  EXPECT_EQ(suspects[0].noteText, "EIA30A.5 core note");
  EXPECT_EQ(suspects[0].serial, "");
  EXPECT_EQ(suspects[1].code, "ABCDEFGHIJKLMNOP");

  const SuspectUnit& kr = suspects[2];
  EXPECT_EQ(kr.code, "KR");
  EXPECT_EQ(kr.percent, 100);
  EXPECT_EQ(kr.unitName, "KR-Board-A");
  EXPECT_EQ(kr.serial, "SN0001");
  EXPECT_EQ(kr.busId, "0000:3b:00.0");
  EXPECT_EQ(kr.auxText, "");
  EXPECT_EQ(kr.noteText, "not_disp_note");
}

// Each text has its own letter and length, so a mixed-up field or width would show.
TEST(BuildSuspectList, CutsTheCardTextsToTheirWidths) {
  const CardInfo longCard{std::string(40, 'N'), std::string(51, 'S'), std::string(63, 'B')};
  const SuspectList suspects =
      buildSuspectList(faultCodeList({{{"fruKR", 100}}}), 1, parseFruText(""), longCard);
  ASSERT_EQ(suspects.size(), 1u);
  EXPECT_EQ(suspects[0].unitName, std::string(28, 'N'));
  EXPECT_EQ(suspects[0].serial, std::string(13, 'S'));
  EXPECT_EQ(suspects[0].busId, std::string(26, 'B'));
}

// The unit keeps the row's code and percent 0; the 100 from the list is lost.
TEST(BuildSuspectList, ATableRowForTheCardCodeTakesPrecedence) {
  const SuspectList suspects = buildSuspectList(faultCodeList({{{"fruKR", 100}}}), 1,
                                                parseFruText("fruKR:A:row:aux:note\n"), card());
  ASSERT_EQ(suspects.size(), 1u);
  EXPECT_EQ(suspects[0].code, "fruKR");
  EXPECT_EQ(suspects[0].percent, 0);
}

TEST(BuildSuspectList, StopsAtTheEndOfAListShorterThanItsCount) {
  auto list = faultCodeList({{{"fruKR", 100}}});
  // The count promises five codes, but the bytes end after one.
  EXPECT_EQ(buildSuspectList(list, 5, parseFruText(""), card()).size(), 1u);
  // Ten bytes hold the group's four and only six of the record's twenty, so the record is cut
  // short and must not become a unit.
  list.resize(10);
  EXPECT_TRUE(buildSuspectList(list, 1, parseFruText(""), card()).empty());
}

// computeNoteFlags() looks at the note text alone, so the other fields are fillers.
SuspectList unitsWithNotes(std::initializer_list<const char*> notes) {
  SuspectList suspects;
  for (const char* note : notes) suspects.push_back({0, "X", "", "", "", "", note});
  return suspects;
}

TEST(ComputeNoteFlags, SetsTheFlagOfEveryMatchingNotePattern) {
  // "ENVERR_4" and "EIA90AX4" have another character where the pattern has its dot. "EIAE0A.5"
  // carries the letter sign of core 14, and "EIG1621.56" belongs to index 1.
  const NoteFlags flags = computeNoteFlags(
      unitsWithNotes({"ENVERR_4 sensor", "EIG1621.56 chip", "EIAE0A.5 core 14", "EIA90AX4", "not_disp_note",
                      "xENVWAN.2", "ENVWAN.3"}));
  EXPECT_TRUE(flags.envErr4);
  EXPECT_FALSE(flags.envErr5);
  EXPECT_FALSE(flags.envWarn2);  // the pattern is anchored
  EXPECT_TRUE(flags.envWarn3);
  EXPECT_EQ(flags.eig56, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(flags.eig57, (std::array<bool, 4>{}));
  for (int core = 0; core < kCoreCount; ++core) {
    EXPECT_EQ(flags.eia5[core], core == 14) << core;
    EXPECT_EQ(flags.eia4[core], core == 9) << core;
  }
}

// Each flag as the regular expression it once was, with a way to read it.
struct FlagPattern {
  std::string pattern;
  std::function<bool(const NoteFlags&)> flag;
};

// The patterns are written out here a second time, with the core signs taken from a literal string
// and not from coreDigit(), so that a mistake in the rule table cannot hide in both.
std::vector<FlagPattern> flagPatterns() {
  std::vector<FlagPattern> patterns = {{"^ENVERR.4", [](const NoteFlags& f) { return f.envErr4; }},
                                       {"^ENVERR.5", [](const NoteFlags& f) { return f.envErr5; }},
                                       {"^ENVWAN.2", [](const NoteFlags& f) { return f.envWarn2; }},
                                       {"^ENVWAN.3", [](const NoteFlags& f) { return f.envWarn3; }}};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string word = "^EIG162" + std::to_string(i);
    // The index is captured by value because the function is called after the loop has ended.
    patterns.push_back({word + ".56", [i](const NoteFlags& f) { return f.eig56[i]; }});
    patterns.push_back({word + ".57", [i](const NoteFlags& f) { return f.eig57[i]; }});
  }
  for (std::size_t core = 0; core < kCoreCount; ++core) {
    const std::string word = std::string("^EIA") + "0123456789ABCDEFGH"[core] + "0A";
    patterns.push_back({word + ".4", [core](const NoteFlags& f) { return f.eia4[core]; }});
    patterns.push_back({word + ".5", [core](const NoteFlags& f) { return f.eia5[core]; }});
  }
  return patterns;
}

// Only flags listed in flagPatterns() are counted, so a new flag has to be added there to be
// noticed.
int flagsSet(const NoteFlags& flags) {
  int count = 0;
  for (const FlagPattern& pattern : flagPatterns()) count += pattern.flag(flags) ? 1 : 0;
  return count;
}

// Notes that differ from a flag's own text in any byte, stop short or run on
// set the flag exactly when its regular expression matches them; the flag's
// own text sets no other.
TEST(ComputeNoteFlags, EachFlagAgreesWithItsRegularExpression) {
  for (const FlagPattern& pattern : flagPatterns()) {
    const RegexReference reference(pattern.pattern);
    const std::string sample = branchSamples(pattern.pattern).front();
    // The count shows that no second flag was set, but not which flag it was.
    EXPECT_EQ(flagsSet(computeNoteFlags(unitsWithNotes({sample.c_str()}))), 1) << sample;
    for (const std::string& note : textsAround(sample)) {
      SuspectList suspects;
      suspects.push_back({0, "X", "", "", "", "", note});
      // ASSERT stops at the first difference; EXPECT could repeat the same failure for many nearby
      // texts.
      ASSERT_EQ(pattern.flag(computeNoteFlags(suspects)), reference.matches(note)) << pattern.pattern << " on " << note;
    }
  }
}

// 0x80488910 lies 0x88000 above the base, 17 strides, which is core 17. The four entries that must
// not count have the wrong bit 9, an address one off the stride, stride 18 past the last core, and
// an address below the base.
TEST(EvlParity, MarksTheCoresWhoseParityBitIsSet) {
  const EvlParity parity = evlParity(ErrorBitList{{0x80400910, 8}, {0x80488910, 8}, {0x80418910, 9},
                                      {0x80420911, 8}, {0x80490910, 8}, {0x80400900, 8}});
  for (int core = 0; core < kCoreCount; ++core) EXPECT_EQ(parity[core], core == 0 || core == 17) << core;
}

// 10 shows the leading zero and the lower-case letter, and 17 shows that the digits are
// hexadecimal.
TEST(CoreCode, IsTheCoreNumberInTwoLowerCaseHexadecimalDigits) {
  EXPECT_EQ(coreCode(0), "00");
  EXPECT_EQ(coreCode(10), "0a");
  EXPECT_EQ(coreCode(17), "11");
}

// Notes and bits are given in raw form; the test derives the flags and the parity from them.
struct ShareCase {
  const char* name;
  const char* category;
  const char* errorCode;
  const char* status;
  bool causeFound;
  std::vector<const char*> notes;
  ErrorBitList bits;
  ShareSplit expected;
};

TEST(DecideShare, TriesEveryStepInOrder) {
  // Three strides of 0x8000 above 0x80400910, so this is the parity bit of core 3.
  const ErrorBit core3Parity{0x80418910, 8};
  // Neighbouring rows differ in little, to show what decides. Core 3 with note 5 and its parity
  // bit is OWN when a cause was found and 95/5 when not. In the row with notes for two cores,
  // "EIA40A.5" belongs to core 4, so the 25/75 step fails for the event of core 3 and its own note
  // 4 gives 90/10. The last two rows have no found cause and still give OWN, because their
  // categories are not listed exactly as written.
  const ShareCase cases[] = {
      {"core note 5 without parity", "ERR_CORE", "03", "ST=0000", true, {"EIA30A.5 x"}, {}, ShareSplit::SPLIT_25_75},
      {"core note 5, code in upper case", "ERR_CORE", "0A", "ST=0000", true, {"EIAA0A.5"}, {}, ShareSplit::SPLIT_25_75},
      {"core note 5 with parity", "ERR_CORE", "03", "ST=0000", true, {"EIA30A.5"}, {core3Parity}, ShareSplit::OWN},
      {"core note 5 with parity, no cause", "ERR_CORE", "03", "ST=0000", false, {"EIA30A.5"}, {core3Parity}, ShareSplit::SPLIT_95_5},
      {"core note 4", "ERR_CORE", "03", "ST=0000", true, {"EIA30A.4"}, {}, ShareSplit::SPLIT_90_10},
      {"core note 5 and 4 on other cores", "ERR_CORE", "03", "ST=0000", true, {"EIA40A.5", "EIA30A.4"}, {}, ShareSplit::SPLIT_90_10},
      {"core note of another core", "ERR_CORE", "05", "ST=0000", true, {"EIA30A.5"}, {}, ShareSplit::OWN},
      {"core note, event names no unit", "ERR_CCMN", "ff", "ST=0000", true, {"EIAH0A.5"}, {}, ShareSplit::SPLIT_25_75},
      {"core note, status not normal", "ERR_CORE", "03", "ST=0001", true, {"EIA30A.5"}, {}, ShareSplit::SPLIT_95_5},
      {"cause found, no notes", "ERR_CORE", "03", "ST=0000", true, {}, {}, ShareSplit::OWN},
      {"no cause", "ERR_CORE", "03", "ST=0000", false, {}, {}, ShareSplit::SPLIT_95_5},
      {"status not normal", "CRCT_MCU", "50", "ST=0003", true, {}, {}, ShareSplit::SPLIT_95_5},
      {"link down", "ERR_LINK", "d0", "ST=0000", true, {}, {}, ShareSplit::SPLIT_95_5},
      {"heartbeat", "ERR_HTBT", "d3", "ST=0000", true, {}, {}, ShareSplit::SPLIT_95_5},
      {"chip note 56", "ERR_CHIP", "48", "ST=0000", true, {"EIG1621.56"}, {}, ShareSplit::SPLIT_25_75},
      {"chip note 57", "ERR_CHIP", "48", "ST=0000", true, {"EIG1623.57"}, {}, ShareSplit::SPLIT_90_10},
      {"chip note 56 on a core event", "ERR_CORE", "05", "ST=0000", true, {"EIG1621.56"}, {}, ShareSplit::OWN},
      {"environment error, no unit", "xxx_xxxx", "FF", "ST=0000", true, {"ENVERR.5"}, {}, ShareSplit::SPLIT_95_5},
      {"environment warning, no unit", "xxx_xxxx", "ff", "ST=0000", true, {"ENVWAN.2"}, {}, ShareSplit::SPLIT_95_5},
      {"environment error on a unit", "xxx_xxxx", "03", "ST=0000", true, {"ENVERR.5"}, {}, ShareSplit::OWN},
      {"unlisted category", "xxx_xxxx", "xx", "ST=0000", false, {}, {}, ShareSplit::OWN},
      {"category in lower case", "err_core", "03", "ST=0000", false, {}, {}, ShareSplit::OWN},
  };
  for (const ShareCase& c : cases) {
    ReportEvent event;
    event.category = c.category;
    event.errorCode = c.errorCode;
    event.status = c.status;
    event.causeFound = c.causeFound;
    event.errorBits = c.bits;
    SuspectList suspects;
    for (const char* note : c.notes) suspects.push_back({0, "X", "", "", "", "", note});
    // The row's name is printed because the loop would otherwise not tell which case failed.
    EXPECT_EQ(decideShare(event, computeNoteFlags(suspects), evlParity(event.errorBits)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace krlog::analysis
