/*
 * Feeds JSON texts to verdictColumns() and checks the columns that come back: whole results, short
 * ones, failed analyses, damaged values and texts that are no document at all. Two things are told
 * apart throughout: a value that is missing or of the wrong type, which costs only its own column,
 * and a text that cannot be read as an object, which gives the fallbacks and an error kind. An
 * empty error kind stands for a document that was read and reports no failure.
 */
#include "analysis/history/verdict_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::analysis {
namespace {

// These differ from the values in the documents below, so a check shows whether a column came from
// the document or from here.
const VerdictFallbacks kFallbacks = {"170102,12:34:56", "3", "ERR_ARCHIVE"};

// A result as `krlog_analysis N --json` writes it.
constexpr const char* kResult = R"j({
  "schemaVersion": 1,
  "logNumber": "00012",
  "card": {"number": "1", "boardName": "KR3 BOARD", "serialNumber": "SN0001", "busId": "0000:3b:00.0"},
  "event": {"time": "170101,01:02:03", "category": "ERR_CORE", "errorCode": "03", "status": "ST=0000",
            "titles": {"console": "ERROR CORE [CORE03]", "syslog": "ERROR CORE [03]"}},
  "errorBitCount": 2,
  "rootCauses": [],
  "faultCodes": ["CORE03", "fruKR"],
  "suspects": {"split": "95/5",
               "units": [{"unit": "KR", "percent": 95, "name": "KR card", "serialNumber": "SN0001", "busId": "x"}],
               "host": {"unit": "KH", "percent": 5, "name": "host"}},
  "notes": [{"kind": "advice", "text": "Please check LED."}, {"kind": "notFirstEvent", "text": "(Not 1st event.)"}],
  "notices": []
})j";

// The first unit's 95 is at least the host's 5, so the card is the top unit, while the host's
// share keeps its own column.
TEST(HistoryColumns, ReadsAResult) {
  const VerdictColumns columns = verdictColumns(kResult, kFallbacks);
  EXPECT_EQ(columns.eventTime, "170101,01:02:03");
  EXPECT_EQ(columns.cardNumber, "1");
  EXPECT_EQ(columns.serialNumber, "SN0001");
  EXPECT_EQ(columns.category, "ERR_CORE");
  EXPECT_EQ(columns.title, "ERROR CORE [CORE03]");
  EXPECT_EQ(columns.topUnit, "KR");
  EXPECT_EQ(columns.topPercent, 95);
  EXPECT_EQ(columns.hostPercent, 5);
  EXPECT_EQ(columns.noteCount, 2);
  EXPECT_EQ(columns.errorKind, "");
}

TEST(HistoryColumns, ReadsAShortResultAndAFailedAnalysisWithTheFallbacksForWhatTheyLack) {
  // The event has no `category`, so its `eventName` fills that column before the fallback is
  // tried. With no suspects the top unit stays empty and its percent 0.
  const VerdictColumns brief = verdictColumns(
      R"j({"schemaVersion":1,"logNumber":"00013","card":{"number":"0"},
          "event":{"time":"170102,00:00:01","eventName":"ERROR_CORE(03)","status":"ST=0002",
                   "titles":{"console":"","syslog":""}},
          "notes":[{"kind":"precedingLog","text":"Please refer to the preceding log."}],"notices":[]})j",
      kFallbacks);
  EXPECT_EQ(brief.cardNumber, "0");
  EXPECT_EQ(brief.serialNumber, "");
  EXPECT_EQ(brief.category, "ERROR_CORE(03)");
  EXPECT_EQ(brief.title, "");
  EXPECT_EQ(brief.topUnit, "");
  EXPECT_EQ(brief.topPercent, 0);
  EXPECT_EQ(brief.noteCount, 1);
  EXPECT_EQ(brief.errorKind, "");

  const VerdictColumns failed = verdictColumns(
      R"({"schemaVersion":1,"logNumber":"00099","error":{"kind":"logNumberMissing","text":"Error","exitStatus":1}})",
      kFallbacks);
  EXPECT_EQ(failed.eventTime, kFallbacks.eventTime);
  EXPECT_EQ(failed.cardNumber, kFallbacks.cardNumber);
  EXPECT_EQ(failed.category, kFallbacks.category);
  EXPECT_EQ(failed.noteCount, 0);
  EXPECT_EQ(failed.errorKind, "logNumberMissing");

  // A failure with no message writes no kind; it is still a failure.
  EXPECT_EQ(verdictColumns(R"({"error":{"text":"","exitStatus":1}})", kFallbacks).errorKind, "unknown");
  // An empty kind is still a string and would be taken as it is; without the extra check for it,
  // this failure would read as a success.
  EXPECT_EQ(verdictColumns(R"({"error":{"kind":""}})", kFallbacks).errorKind, "unknown");
}

// Only the first entry of `units` is weighed against the host: with KR at 60 and a second unit at
// 99, KR still wins. An entry needs both a text unit and an integer percent from 0 to 100 to be
// blamed, so "100", 100.0, 101 and -1 all drop out. The host's percent is read apart from its
// unit: {"percent":10} blames nobody but still gives a host percent of 10.
TEST(HistoryColumns, BlamesTheUnitWithTheLargerPercentAndTheCardOnATie) {
  const struct {
    const char* suspects;
    const char* topUnit;
    int topPercent;
    int hostPercent;
  } cases[] = {
      {R"({"split":"own","units":[{"unit":"KR","percent":100}],"host":null})", "KR", 100, 0},
      {R"({"split":"90/10","units":[{"unit":"KR","percent":90}],"host":{"unit":"KH","percent":10}})", "KR", 90, 10},
      {R"({"split":"25/75","units":[{"unit":"KR","percent":25}],"host":{"unit":"KH","percent":75}})", "KH", 75, 75},
      {R"({"units":[{"unit":"KR","percent":50}],"host":{"unit":"KH","percent":50}})", "KR", 50, 50},
      {R"({"units":[{"unit":"KR","percent":60},{"unit":"KX","percent":99}],"host":null})", "KR", 60, 0},
      {R"({"units":[],"host":{"unit":"KH","percent":75}})", "KH", 75, 75},
      {R"({"units":[],"host":null})", "", 0, 0},
      // Damaged entries count as absent.
      {R"({"units":[{"unit":"KR","percent":"100"}],"host":{"unit":"KH","percent":10}})", "KH", 10, 10},
      {R"({"units":[{"unit":"KR","percent":100.0}],"host":null})", "", 0, 0},
      {R"({"units":[{"unit":"KR","percent":101}],"host":{"unit":"KH","percent":-1}})", "", 0, 0},
      {R"({"units":[{"unit":7,"percent":90}],"host":{"percent":10}})", "", 0, 10},
      {R"({"units":{"unit":"KR","percent":90},"host":[]})", "", 0, 0},
      {R"([])", "", 0, 0},
  };
  for (const auto& c : cases) {
    // Each case becomes the `suspects` member of an otherwise readable object, so damage there
    // must leave the error kind empty.
    const VerdictColumns columns =
        verdictColumns(std::string(R"({"notes":[],"suspects":)") + c.suspects + "}", kFallbacks);
    EXPECT_EQ(columns.topUnit, c.topUnit) << c.suspects;
    EXPECT_EQ(columns.topPercent, c.topPercent) << c.suspects;
    EXPECT_EQ(columns.hostPercent, c.hostPercent) << c.suspects;
    EXPECT_EQ(columns.errorKind, "") << c.suspects;
  }
}

// Each member here exists but has the wrong type. `category` is a number, so `eventName` is used;
// `error` is a string and not an object, so the analysis does not count as failed.
TEST(HistoryColumns, AValueOfTheWrongTypeTakesTheFallback) {
  const VerdictColumns columns = verdictColumns(
      R"({"card":{"number":1,"serialNumber":["SN"]},"event":{"time":null,"category":5,"eventName":"NAME",
          "titles":{"console":{}}},"notes":{"kind":"advice"},"error":"broken"})",
      kFallbacks);
  EXPECT_EQ(columns.eventTime, kFallbacks.eventTime);
  EXPECT_EQ(columns.cardNumber, kFallbacks.cardNumber);
  EXPECT_EQ(columns.serialNumber, "");
  EXPECT_EQ(columns.category, "NAME");
  EXPECT_EQ(columns.title, "");
  EXPECT_EQ(columns.noteCount, 0);
  EXPECT_EQ(columns.errorKind, "");

  // When `event` or `card` itself is no object, the lookups inside it find nothing and the
  // fallbacks stand.
  const VerdictColumns noEvent = verdictColumns(R"({"event":"x","card":[]})", kFallbacks);
  EXPECT_EQ(noEvent.eventTime, kFallbacks.eventTime);
  EXPECT_EQ(noEvent.category, kFallbacks.category);
}

TEST(HistoryColumns, ATextThatIsNoDocumentGivesTheFallbacks) {
  // The array and the quoted text are valid JSON but not objects, and so is the deeply nested
  // array; "{} {}" fails for the text after the first value. The length 8 keeps the NUL that
  // follows the seven characters of {"a":1}.
  const std::string texts[] = {
      "",
      "not json",
      "[1, 2]",
      "\"a text\"",
      "{",
      "{} {}",
      "{\"card\":{\"number\":\"\xff\"}}",  // not UTF-8
      std::string("{\"a\":1}\0", 8),
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& text : texts) {
    const VerdictColumns columns = verdictColumns(text, kFallbacks);
    EXPECT_EQ(columns.eventTime, kFallbacks.eventTime) << text.substr(0, 20);
    EXPECT_EQ(columns.cardNumber, kFallbacks.cardNumber);
    EXPECT_EQ(columns.category, kFallbacks.category);
    EXPECT_EQ(columns.errorKind, "unreadableDocument");
  }
  // Deep nesting inside an object is read as far as it matters.
  const std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The root is an object and nothing reads the member x, so its depth does no harm.
  EXPECT_EQ(verdictColumns(deep, kFallbacks).errorKind, "");
}

TEST(HistoryColumns, CutsLongTextsAtTheStartOfACharacter) {
  std::string euros;
  for (int i = 0; i < 100; ++i) euros += "\xe2\x82\xac";  // 300 bytes
  const VerdictColumns columns = verdictColumns(
      "{\"event\":{\"titles\":{\"console\":\"" + euros + "\"}},\"card\":{\"serialNumber\":\"" +
          std::string(300, 'S') + "\"}}",
      {std::string(300, 'T'), "1", ""});
  // Byte 256 is the second byte of a euro sign, so the cut steps back to 255, the end of the 85th
  // character. The plain ASCII texts are cut at exactly 256, the fallback time included.
  EXPECT_EQ(columns.title, euros.substr(0, 255));
  EXPECT_EQ(columns.serialNumber, std::string(kColumnTextLimit, 'S'));
  EXPECT_EQ(columns.eventTime, std::string(kColumnTextLimit, 'T'));
}

}  // namespace
}  // namespace krlog::analysis
