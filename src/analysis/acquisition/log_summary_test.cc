#include "analysis/acquisition/log_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "analysis/platform/temp_folder.h"

namespace krlog::analysis {
namespace {

TEST(NormaliseLogNumberTest, PadsOneToFourCharacters) {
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

  SummaryScan second = scanAll({"261216_000001 00012 1 #ERR ST=0000 /d\n"}, "00012");
  EXPECT_TRUE(second.found);  // found with two fields; the rest stay empty
  EXPECT_EQ(second.entry.cardNumber, "1");
  EXPECT_EQ(second.entry.eventName, "");
  EXPECT_EQ(second.entry.dataDirectory, "");

  EXPECT_FALSE(scanAll({"261216_000001\t00012 1 E ST=0000 /d\n"}, "00012").found);  // tab is no separator
  EXPECT_FALSE(scanAll({"261216_000001 12 1 E ST=0000 /d\n"}, "00012").found);
}

TEST(ScanSummaryLineTest, NamedLogDirectoryIsTheDataDirectory) {
  SummaryScan scan = scanAll({"261216_000001 00012 1 ERROR_CORE(00) ST=0000 /ignored\n"}, "00012",
                             std::string("/given"));
  EXPECT_EQ(scan.entry.dataDirectory, "/given");
  SummaryScan shortLine = scanAll({"261216_000001 00012 1 ERROR_CORE(00) ST=0000\n"}, "00012",
                                  std::string("/given"));
  EXPECT_EQ(shortLine.entry.dataDirectory, "/given");
}

TEST(SummaryTimeTextTest, DateCommaAndTime) {
  EXPECT_EQ(summaryTimeText("261216_080419"), "261216,08:04:19");
  EXPECT_EQ(summaryTimeText("261216_0804"), "261216,08:04:");
  EXPECT_EQ(summaryTimeText("2612"), "2612,::");
}

TEST(ReferToPrecedingNoticeTest, ConsoleAndSyslogForms) {
  AnalysisState state;
  state.logNumber = "00042";
  state.summary.eventTime = "261216_080419";
  state.summary.cardNumber = "1";
  state.summary.eventName = "error_core(0A)";

  OutputLines console = referToPrecedingNotice(state);
  std::string text;
  for (const OutputLine& line : console) {
    EXPECT_EQ(line.channel, Channel::standardOutput);
    text += line.text;
  }
  EXPECT_EQ(text,
            "261216,08:04:19   00042  KR1 ERROR CORE [CORE10]\n"
            "\n"
            "<Log No.00042 Korrin 3.0 Analysis Result>\n"
            "\n"
            "    Note:\n"
            "         Please refer to the preceding log.\n"
            "\n");

  state.outputMode = OutputMode::syslog;
  OutputLines syslog = referToPrecedingNotice(state);
  ASSERT_EQ(syslog.size(), 2u);
  EXPECT_EQ(syslog[0].channel, Channel::systemLog);
  EXPECT_EQ(syslog[0].text, "LOG_NO.00042: KR1: ERROR CORE [0A]");
  EXPECT_EQ(syslog[1].text, "LOG_NO.00042: KR1: Please refer to the preceding log.");

  state.outputMode = OutputMode::console;
  state.summary.eventName = "NOT_AN_EVENT";
  EXPECT_EQ(referToPrecedingNotice(state)[0].text, "261216,08:04:19   00042  KR1 \n");
}

// Runs the lookup against a log directory holding `summary`.
struct LookUp {
  TempFolder folder = *TempFolder::create();
  AnalysisState state;

  StageOutcome run(const std::string& summary, std::vector<std::string> arguments) {
    std::ofstream(folder.path() + "/log_summary") << summary;
    return lookUpLogSummary(state, arguments);
  }
};

TEST(LookUpLogSummaryTest, ArgumentAndFileErrorsGoToStandardError) {
  const std::string usage =
      "        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n";
  LookUp lookUp;
  StageOutcome none = lookUp.run("", {});
  StageOutcome three = lookUp.run("", {"12", lookUp.folder.path(), "-syslog"});
  for (const StageOutcome& outcome : {none, three}) {
    ASSERT_EQ(outcome.exitStatus, 1);
    ASSERT_EQ(outcome.lines.size(), 3u);
    EXPECT_EQ(outcome.lines[0].text, "Error : Wrong arguments.\n");
    EXPECT_EQ(outcome.lines[1].text, "        Please check arguments.\n");
    EXPECT_EQ(outcome.lines[2].text, usage);
  }

  StageOutcome missing = lookUp.run("", {"12", lookUp.folder.path() + "/nowhere"});
  ASSERT_EQ(missing.exitStatus, 1);
  ASSERT_EQ(missing.lines.size(), 3u);
  EXPECT_EQ(missing.lines[0].channel, Channel::standardError);
  EXPECT_EQ(missing.lines[0].text, "Error : Not found log summary file in the log directory.\n");
  EXPECT_EQ(missing.lines[2].text, usage);
  EXPECT_EQ(lookUp.state.summaryPath, lookUp.folder.path() + "/nowhere/log_summary");
}

TEST(LookUpLogSummaryTest, ReferToPrecedingNeedsNoArchive) {
  LookUp lookUp;
  StageOutcome outcome =
      lookUp.run("261216_080419 00012 1 ERROR_LINK ST=0002 /nowhere\n", {"12", lookUp.folder.path()});
  EXPECT_FALSE(outcome.endsRun());
  EXPECT_EQ(lookUp.state.logNumber, "00012");
  ASSERT_EQ(outcome.lines.size(), 7u);
  EXPECT_EQ(outcome.lines[0].text, "261216,08:04:19   00012  KR1 ERROR LINK\n");
}

TEST(LookUpLogSummaryTest, UnknownNumberIsReported) {
  LookUp lookUp;
  StageOutcome outcome = lookUp.run("261216_080419 00011 1 ERROR_LINK ST=0000 /d\n",
                                    {"123456", lookUp.folder.path()});
  ASSERT_EQ(outcome.exitStatus, 1);
  ASSERT_EQ(outcome.lines.size(), 2u);
  EXPECT_EQ(outcome.lines[0].text, "Error : Not found log number in the log summary file.\n");
  EXPECT_EQ(outcome.lines[1].text, "        Please check log number.(log number:00000 - 99999)\n");
}

}  // namespace
}  // namespace krlog::analysis
