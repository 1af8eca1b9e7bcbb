/*
 * Pins the exact text and JSON of the history's console forms by running the writers over verdicts
 * built in memory, with no database involved. Several tests share one small list that mixes
 * results, a failure and a superseded row, so the line, scan, summary and JSON forms can be
 * compared over the same data. The others build sets of their own for ties in the ordering, broken
 * UTF-8 and stored text that is not JSON. Most expectations are whole strings, so a change of
 * spacing, order or plural in the output shows up here.
 */
#include "analysis/history/history_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace krlog::analysis {
namespace {

using Json = nlohmann::ordered_json;

// The columns are given by position: time, card, serial number, category, title, unit, its
// percent, host percent, note count, error kind. The document is set apart from them and nothing
// checks that the two agree, so a test sees which of them a writer read.
Verdict verdict(std::int64_t id, std::string logNumber, VerdictColumns columns, std::string document,
                bool current = true) {
  Verdict made;
  made.id = id;
  made.inputs.logFolder = "/var/opt/orv/kr3/kdm/log";
  made.inputs.logNumber = std::move(logNumber);
  made.current = current;
  made.columns = std::move(columns);
  made.document = std::move(document);
  return made;
}

// The tiny history of one host, newest first as the store gives it: a
// result, a failed analysis, a short ST=0002 result, a superseded verdict,
// a 25/75 split that blames the host most, a control character in a serial
// number, and a card numbered past 9.
std::vector<Verdict> tinyHistory() {
  // Tests pick elements by position (element 1 is log 00016), so a new row belongs at the end or
  // those tests must change too. The document of 00015 needs the R"j( form because its text
  // contains )" and would end a plain raw string early.
  return {
      verdict(7, "00020",
              {"170105,09:00:00", "10", "SN\x1b[2J", "ERR_CORE", "ERROR CORE [CORE03]", "KR", 100, 0, 0, ""},
              R"({"logNumber":"00020","card":{"number":"10","serialNumber":"SN\u001b[2J"}})"),
      verdict(6, "00016",
              {"170104,10:00:00", "1", "SN0001", "ERR_PCIE", "ERROR PCIE [PCIE01]", "KH", 75, 75, 2, ""},
              R"({"logNumber":"00016","suspects":{"split":"25/75"}})"),
      verdict(5, "00015", {"170103,11:00:00", "2", "", "ERROR_CORE(03)", "", "", 0, 0, 1, ""},
              R"j({"logNumber":"00015","event":{"eventName":"ERROR_CORE(03)"}})j"),
      verdict(4, "00013", {"170103,08:00:00", "1", "", "ERR_CORE", "", "", 0, 0, 0, "archiveMissing"},
              R"({"logNumber":"00013","error":{"kind":"archiveMissing"}})"),
      verdict(3, "00012",
              {"170102,12:34:56", "1", "SN0001", "ERR_CORE", "ERROR CORE [CORE03]", "KR", 100, 0, 1, ""},
              R"({"logNumber":"00012","card":{"number":"1","serialNumber":"SN0001"}})"),
      verdict(1, "00012",
              {"170102,12:34:56", "1", "SN0001", "ERR_CORE", "ERROR CORE [CORE03]", "KR", 90, 10, 3, ""},
              R"({"logNumber":"00012","old":true})", false),
  };
}

TEST(HistoryText, OneLinePerVerdictInTheOrderGiven) {
  // Row 00015 has a category but no title, and its title still shows "-": the category does not
  // stand in for it. The failed row stops after its error kind, with no unit, host percent or
  // notes.
  EXPECT_EQ(historyText(tinyHistory()),
            "170105,09:00:00  00020  KR10  SN?[2J  ERROR CORE [CORE03]  KR 100%  host 0%  0 notes\n"
            "170104,10:00:00  00016  KR1  SN0001  ERROR PCIE [PCIE01]  KH 75%  host 75%  2 notes\n"
            "170103,11:00:00  00015  KR2  -  -  -  host 0%  1 note\n"
            "170103,08:00:00  00013  KR1  -  -  failed: archiveMissing\n"
            "170102,12:34:56  00012  KR1  SN0001  ERROR CORE [CORE03]  KR 100%  host 0%  1 note\n"
            "170102,12:34:56  00012  KR1  SN0001  ERROR CORE [CORE03]  KR 90%  host 10%  3 notes  (superseded)\n");
  EXPECT_EQ(historyText({}), "");
}

TEST(ScanLine, TheEventsCategoryAndItsVerdict) {
  std::vector<std::string> printed;
  for (const Verdict& stored : tinyHistory()) printed.push_back(scanLine(stored.inputs.logNumber, stored.columns));
  // Both 00012 rows look current here, because scanLine gets only the log number and the columns
  // and so cannot tell that one is superseded.
  EXPECT_EQ(printed, (std::vector<std::string>{"00020  ERR_CORE  KR 100%", "00016  ERR_PCIE  KH 75%",
                                               "00015  ERROR_CORE(03)  -", "00013  ERR_CORE  failed: archiveMissing",
                                               "00012  ERR_CORE  KR 100%", "00012  ERR_CORE  KR 90%"}));
  VerdictColumns hostile;
  hostile.category = "ERR\nCORE";
  hostile.errorKind = "archiveMissing";
  // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
  // the 9 included.
  EXPECT_EQ(scanLine("00\x1b" "9", hostile), "00?9  ERR?CORE  failed: archiveMissing");
  EXPECT_EQ(scanLine("00099", VerdictColumns{}), "00099  -  -");
}

// Sorted as text, card "10" would come before "2"; the expected order holds only when the numbers
// are compared as numbers.
TEST(HistorySummaryText, CountsTheCurrentVerdictsPerCardAndSerialNumber) {
  // Card 1's SN0001 counts two results (the superseded verdict not at all),
  // its failed analysis counts under "-"; card 10 comes after card 2.
  EXPECT_EQ(historySummaryText(tinyHistory()),
            "KR1  -: 1 event, 1 failed\n"
            "  latest: 170103,08:00:00  00013  KR1  -  -  failed: archiveMissing\n"
            "KR1  SN0001: 2 events (ERR_CORE 1, ERR_PCIE 1), 0 failed\n"
            "  latest: 170104,10:00:00  00016  KR1  SN0001  ERROR PCIE [PCIE01]  KH 75%  host 75%  2 notes\n"
            "KR2  -: 1 event (ERROR_CORE(03) 1), 0 failed\n"
            "  latest: 170103,11:00:00  00015  KR2  -  -  -  host 0%  1 note\n"
            "KR10  SN?[2J: 1 event (ERR_CORE 1), 0 failed\n"
            "  latest: 170105,09:00:00  00020  KR10  SN?[2J  ERROR CORE [CORE03]  KR 100%  host 0%  0 notes\n");
  EXPECT_EQ(historySummaryText({}), "");
}

TEST(HistorySummaryText, OrdersCategoriesByCountThenNameAndPicksTheNewestWhateverTheOrderGiven) {
  // The id also makes the log number, so the "latest" line shows which verdict was picked.
  const auto result = [](std::int64_t id, std::string time, std::string category) {
    return verdict(id, "000" + std::to_string(id), {time, "0", "S", category, "", "", 0, 0, 0, ""}, "{}");
  };
  // Oldest first, and the newest event stored before an older one.
  const std::vector<Verdict> verdicts = {
      result(1, "170101,00:00:00", "ERR_B"), result(2, "170101,00:00:01", "ERR_C"),
      result(3, "170101,00:00:02", "ERR_C"), result(5, "170101,00:00:09", "ERR_A"),
      result(6, "170101,00:00:03", ""),      result(4, "170101,00:00:09", "ERR_B"),
  };
  // ERR_B (ids 1 and 4) and ERR_C (ids 2 and 3) tie at 2 and go by name, as do "-" and ERR_A at 1.
  // Ids 5 and 4 share the latest time, 00:00:09, and the higher id wins. Id 6 is higher still but
  // its event is older, so time decides before id, and the place in the list decides nothing.
  EXPECT_EQ(historySummaryText(verdicts),
            "KR0  S: 6 events (ERR_B 2, ERR_C 2, - 1, ERR_A 1), 0 failed\n"
            "  latest: 170101,00:00:09  0005  KR0  S  -  -  host 0%  0 notes\n");
}

// The count of question marks matters. A well-formed control character gives one, however many
// bytes it has (c2 9b), while malformed input gives one per byte: two for the cut-short e2 82,
// three for the surrogate. The NUL case passes its length, 5, since the string would otherwise end
// at "SN".
TEST(HistoryLine, WritesEveryControlCharacterAndStrayByteAsAQuestionMark) {
  const struct {
    std::string serial;
    std::string shown;
  } cases[] = {
      {"SN\n01", "SN?01"},
      {std::string("SN\0" "01", 5), "SN?01"},
      {"SN\x7f" "01", "SN?01"},
      {"SN\xc2\x9b" "01", "SN?01"},          // U+009B, a terminal's CSI
      {"SN\x9b" "01", "SN?01"},              // the same as a stray byte
      {"SN\xc3\xa9" "01", "SN\xc3\xa9" "01"},  // é stays
      {"SN\xe2\x82", "SN??"},                // a character cut short
      {"SN\xc0\x80", "SN??"},                // an overlong NUL
      {"SN\xed\xa0\x80", "SN???"},           // a surrogate
  };
  for (const auto& c : cases) {
    // The error kind ends in a carriage return, so each case also checks that this field is
    // cleaned, not just the serial number.
    const Verdict made = verdict(1, "00001", {"t", "1", c.serial, "", "", "", 0, 0, 0, "kind\r"}, "");
    EXPECT_EQ(historyLine(made), "t  00001  KR1  " + c.shown + "  -  failed: kind?") << c.serial;
  }
}

TEST(HistoryJson, TheStoredDocumentsInTheOrderGiven) {
  const std::vector<Verdict> verdicts = tinyHistory();
  const Json array = Json::parse(historyJson(verdicts));
  ASSERT_EQ(array.size(), verdicts.size());
  // The superseded verdict is expected in the array as well; only the summaries leave it out.
  for (std::size_t i = 0; i < verdicts.size(); ++i) EXPECT_EQ(array[i], Json::parse(verdicts[i].document)) << i;
  EXPECT_EQ(historyJson({}), "[]\n");

  // Parsing hides layout, so one document is also compared as raw text to fix the indent and the
  // final newline.
  const std::string text = historyJson(std::vector<Verdict>{verdicts[1]});
  EXPECT_EQ(text,
            "[\n"
            "  {\n"
            "    \"logNumber\": \"00016\",\n"
            "    \"suspects\": {\n"
            "      \"split\": \"25/75\"\n"
            "    }\n"
            "  }\n"
            "]\n");
}

TEST(HistoryJson, EscapesWhatATerminalActsOnAndStandsNullForWhatIsNoDocument) {
  // The first document holds DEL and U+009B as raw bytes but ESC as a JSON escape; all three must
  // come out escaped, while é stays as it is. The third is a valid {} followed by a NUL and more
  // text, which must not pass as the {} before the NUL.
  const std::vector<Verdict> verdicts = {
      verdict(1, "1", {}, "{\"name\":\"a\x7f" "b\xc2\x9b" "c\xc3\xa9" "d\\u001b\"}"),
      verdict(2, "2", {}, "not json"),
      verdict(2, "2", {}, std::string("{}\0{", 4)),
      verdict(3, "3", {}, std::string(300, '[') + std::string(300, ']')),
  };
  EXPECT_EQ(historyJson(verdicts),
            "[\n"
            "  {\n"
            "    \"name\": \"a\\u007fb\\u009bc\xc3\xa9" "d\\u001b\"\n"
            "  },\n"
            "  null,\n"
            "  null,\n"
            "  null\n"
            "]\n");
  // A nesting the writer takes is kept.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_EQ(Json::parse(historyJson(std::vector<Verdict>{verdict(1, "1", {}, deep)}))[0], Json::parse(deep));
}

TEST(HistorySummaryJson, TheCountsAsDataWithTheLatestDocument) {
  const Json cards = Json::parse(historySummaryJson(tinyHistory()));
  // Six verdicts less the superseded one leave five, and two of those share card 1 and SN0001,
  // which makes four entries.
  ASSERT_EQ(cards.size(), 4u);
  // The failure counts in "events" and "failed" but adds no category. The missing serial number is
  // "" here, where the text form prints "-".
  EXPECT_EQ(cards[0], Json::parse(R"({"card":"1","serialNumber":"","events":1,"categories":{},"failed":1,
                                      "latest":{"logNumber":"00013","error":{"kind":"archiveMissing"}}})"));
  EXPECT_EQ(cards[1]["serialNumber"], "SN0001");
  EXPECT_EQ(cards[1]["events"], 2);
  // dump() is compared instead of the value so that the order of the keys is checked too.
  EXPECT_EQ(cards[1]["categories"].dump(), R"({"ERR_CORE":1,"ERR_PCIE":1})");
  EXPECT_EQ(cards[1]["latest"]["logNumber"], "00016");
  EXPECT_EQ(cards[3]["card"], "10");
  // Unlike the text form, JSON keeps the control character: it is written as an escape and parsing
  // gives the stored value back.
  EXPECT_EQ(cards[3]["serialNumber"], "SN\x1b[2J");
  EXPECT_EQ(historySummaryJson({}), "[]\n");
}

}  // namespace
}  // namespace krlog::analysis
