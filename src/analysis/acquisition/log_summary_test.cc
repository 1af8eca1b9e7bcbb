#include "analysis/acquisition/log_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/testing/temp_folder.h"

namespace krlog::analysis {
namespace {

TEST(NormaliseLogNumberTest, PadsOneToFourCharacters) {
  // Lengths one to four are padded, five is the first length left alone, and six shows that
  // nothing is cut off. Letters are padded like digits.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"7", "00007"}, {"07", "00007"}, {"007", "00007"}, {"0007", "00007"}, {"00007", "00007"},
      {"123456", "123456"}, {"ab", "000ab"}, {"", ""},
  };
  for (const auto& [argument, number] : cases) EXPECT_EQ(normaliseLogNumber(argument), number);
}

SummaryScan scanAll(std::initializer_list<std::string_view> pieces, std::string_view number,
                    std::optional<std::string> logDirectory = std::nullopt) {
  SummaryScan scan;
  for (std::string_view piece : pieces) scanSummaryLine(piece, number, logDirectory, scan);
  return scan;
}

TEST(ScanSummaryLineTest, KeepsTheMatchingLinesFields) {
  // The first line differs in its number and must leave no trace. The second has runs of blanks,
  // which count as one separator, and a seventh field that the scan never asks for.
  SummaryScan scan = scanAll({"261216_080419 00011 1 ERROR_CORE(00) ST=0000 /d11\n",
                              "261216_080420  00012   3 ERROR_CORE(03) ST=0000 /d12 extra\n"},
                             "00012");
  EXPECT_TRUE(scan.found);
  EXPECT_EQ(scan.entry.eventTime, "261216_080420");
  EXPECT_EQ(scan.entry.cardNumber, "3");
  EXPECT_EQ(scan.entry.eventName, "ERROR_CORE(03)");
  EXPECT_EQ(scan.entry.status, "ST=0000");
  EXPECT_EQ(scan.entry.dataDirectory, "/d12");
}

TEST(ScanSummaryLineTest, CommentsShortLinesAndLastMatchPerField) {
  // A commented line never matches; a later match with fewer fields replaces
  // only the fields it has.
  SummaryScan scan = scanAll({"#261216_000000 00012 9 ERROR_LINK ST=0000 /commented\n",
                              "261216_000001 00012 1 ERROR_CORE(00) ST=0000 /first\n",
                              "261216_000002 00012 2 ERROR_INIT\n"},
                             "00012");
  EXPECT_TRUE(scan.found);
  EXPECT_EQ(scan.entry.eventTime, "261216_000002");
  EXPECT_EQ(scan.entry.cardNumber, "2");
  EXPECT_EQ(scan.entry.eventName, "ERROR_INIT");
  EXPECT_EQ(scan.entry.status, "ST=0000");
  EXPECT_EQ(scan.entry.dataDirectory, "/first");

  // "#ERR" counts as no field, so the scan stops there and does not go on to take the status or
  // the directory.
  SummaryScan second = scanAll({"261216_000001 00012 1 #ERR ST=0000 /d\n"}, "00012");
  EXPECT_TRUE(second.found);  // found with two fields; the rest stay empty
  EXPECT_EQ(second.entry.cardNumber, "1");
  EXPECT_EQ(second.entry.eventName, "");
  EXPECT_EQ(second.entry.dataDirectory, "");

  EXPECT_FALSE(scanAll({"261216_000001\t00012 1 E ST=0000 /d\n"}, "00012").found);  // tab is no separator
  // The number in the file is compared as text and is not padded, so "12" does not equal "00012".
  EXPECT_FALSE(scanAll({"261216_000001 12 1 E ST=0000 /d\n"}, "00012").found);
}

TEST(ScanSummaryLineTest, NamedLogDirectoryIsTheDataDirectory) {
  // The first line has a directory field that must be passed over; the second ends before that
  // field, which must not leave the directory empty.
  SummaryScan scan = scanAll({"261216_000001 00012 1 ERROR_CORE(00) ST=0000 /ignored\n"}, "00012",
                             std::string("/given"));
  EXPECT_EQ(scan.entry.dataDirectory, "/given");
  SummaryScan shortLine = scanAll({"261216_000001 00012 1 ERROR_CORE(00) ST=0000\n"}, "00012",
                                  std::string("/given"));
  EXPECT_EQ(shortLine.entry.dataDirectory, "/given");
}

TEST(SummaryTimeTextTest, DateCommaAndTime) {
  EXPECT_EQ(summaryTimeText("261216_080419"), "261216,08:04:19");
  // Parts beyond the end come out empty but their separators stay: "261216_0804" has nothing at
  // offset 11, and "2612" has nothing after the date.
  EXPECT_EQ(summaryTimeText("261216_0804"), "261216,08:04:");
  EXPECT_EQ(summaryTimeText("2612"), "2612,::");
}

// Reads the command line and looks the number up in a log folder holding
// `summary`.
struct LookUp {
  krlog::testing::TempFolder folder{"krlog_analysis."};

  StageResult<LogSummaryEntry> run(const std::string& summary, const std::vector<std::string>& arguments) {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the lookup opens it.
    std::ofstream(folder.path() + "/log_summary") << summary;
    StageResult<EventRequest> request = readCommandLine(arguments);
    if (!request.ok()) return request.failure();
    return lookUpLogSummary(request.value());
  }
};

void expectFailure(const StageResult<LogSummaryEntry>& result, MessageKind kind) {
  // ASSERT_FALSE returns from the function on a success, so failure() is not reached then; this is
  // also why the function must return void.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, kind);
}

TEST(ReadCommandLineTest, NumberFolderOrSystemLog) {
  StageResult<EventRequest> inFolder = readCommandLine(std::vector<std::string>{"12", "/logs"});
  ASSERT_TRUE(inFolder.ok());
  EXPECT_EQ(inFolder.value().logNumber, "00012");
  EXPECT_EQ(inFolder.value().logDirectory, "/logs");
  EXPECT_EQ(inFolder.value().summaryPath, "/logs/log_summary");

  // "-syslog" is not taken as a folder: the directory stays unset and the default summary path is
  // used.
  StageResult<EventRequest> logged = readCommandLine(std::vector<std::string>{"123456", "-syslog"});
  ASSERT_TRUE(logged.ok());
  EXPECT_EQ(logged.value().logNumber, "123456");
  EXPECT_EQ(logged.value().logDirectory, std::nullopt);
  EXPECT_EQ(logged.value().summaryPath, "/var/opt/orv/kr3/kdm/log/log_summary");

  // No arguments and three arguments are the nearest counts on either side of the accepted one and
  // two.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{}, {"12", "/logs", "-syslog"}}) {
    StageResult<EventRequest> request = readCommandLine(wrong);
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.failure().kind, MessageKind::wrongArguments);
  }
}

TEST(LookUpLogSummaryTest, MissingFileAndUnknownNumber) {
  LookUp lookUp;
  // The summary is written to the folder itself while the request names a path below it, so the
  // file is not found. The next case has a readable file without the number.
  expectFailure(lookUp.run("", {"12", lookUp.folder.path() + "/nowhere"}), MessageKind::summaryFileMissing);
  expectFailure(lookUp.run("261216_080419 00011 1 ERROR_LINK ST=0000 /d\n", {"123456", lookUp.folder.path()}),
                MessageKind::logNumberMissing);
}

TEST(LookUpLogSummaryTest, TheNumbersLineWithTheNamedFolder) {
  LookUp lookUp;
  // "12" has to be padded to match "00012" in the file, and the line's own "/nowhere" has to give
  // way to the folder given as argument.
  StageResult<LogSummaryEntry> entry =
      lookUp.run("261216_080419 00012 1 ERROR_LINK ST=0002 /nowhere\n", {"12", lookUp.folder.path()});
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry.value().eventTime, "261216_080419");
  EXPECT_EQ(entry.value().cardNumber, "1");
  EXPECT_EQ(entry.value().eventName, "ERROR_LINK");
  EXPECT_EQ(entry.value().status, kReferToPrecedingStatus);
  EXPECT_EQ(entry.value().dataDirectory, lookUp.folder.path());
}

}  // namespace
}  // namespace krlog::analysis
