#include "analysis/report/report.h"

#include <gtest/gtest.h>

#include <array>

#include "analysis/core/fault_code_list.h"

namespace krlog::analysis {
namespace {

// A core event with a cause, one core unit and the card in its fault codes.
struct BuildReportTest : testing::Test {
  BuildReportTest() {
    for (const char* code : {"V3SP01Z2", "UNKNOWN"}) appendRecord(codes, 0, 0, code);
    appendRecord(codes, 0, 100, "fruKR");
    closeGroup(codes);

    ReportEvent& event = input.event;
    event.eventStamp = "261216080419";
    event.logNumber = "00042";
    event.cardNumber = "1";
    event.category = "ERR_CORE";
    event.errorCode = "03";
    event.status = "ST=0000";
    event.dumpsRead = true;
    event.causeFound = true;
    event.primaryCodeCount = 3;
    event.eifRegisters = registers;
    input.faultCodes = codes.bytes;
    input.faultCodeCount = codes.recordCount;
    input.card = {"KR-Board-A", "SN0001", "0000:3b:00.0"};
  }

  FaultCodePiece codes;
  std::array<EifRegister, 4> registers{};
  ReportInput input;
  const FruTable table = parseFruText("V3SP01Z2:A:core3 sp:aux:EIA30A.5 scalar unit\n");
};

TEST_F(BuildReportTest, HeadingTableAndNotesOfTheEvent) {
  const ReportModel report = buildReport(input, table);
  EXPECT_EQ(report.heading.timeText, "261216,08:04:19");
  EXPECT_EQ(report.heading.logNumber, "00042");
  EXPECT_EQ(report.heading.cardNumber, "1");
  EXPECT_EQ(report.heading.consoleTitle, "ERROR CORE [CORE03]");
  EXPECT_EQ(report.heading.syslogTitle, "ERROR CORE [03]");

  // The core note without a parity error puts most of the blame on the host;
  // only the card has a percent of its own and so a row.
  ASSERT_TRUE(report.table.has_value());
  EXPECT_EQ(report.table->split, ShareSplit::SPLIT_25_75);
  EXPECT_EQ(report.table->units, (std::vector<ReportUnit>{{"KR", 100, "KR-Board-A", "SN0001", "0000:3b:00.0"}}));

  ASSERT_EQ(report.notes.size(), 2u);
  EXPECT_EQ(report.notes[0].kind, NoteKind::unitFailure);
  EXPECT_EQ(report.notes[0].unitCode, "V3SP01Z2");
  EXPECT_EQ(report.notes[0].text, "CORE03 Scalar Processor failure");
  EXPECT_EQ(report.notes[0].detail, "EIA30A.5 scalar unit");
  EXPECT_EQ(report.notes[1].kind, NoteKind::groupEnd);
  EXPECT_TRUE(report.notices.empty());
}

TEST_F(BuildReportTest, ACutErrorBitListIsTheLastNotice) {
  input.event.errorBitsCut = true;
  EXPECT_EQ(buildReport(input, table).notices, std::vector<NoticeKind>{NoticeKind::errorBitsCut});
}

TEST_F(BuildReportTest, ReadsOnlyTheCountedCodes) {
  input.faultCodeCount = 2;  // the card's record is past the count
  const ReportModel report = buildReport(input, table);
  ASSERT_TRUE(report.table.has_value());
  EXPECT_TRUE(report.table->units.empty());
}

TEST(PrecedingLogReport, HeadingFromTheSummaryLineAndOneNoteWithoutTable) {
  const ReportModel report = precedingLogReport("261215,23:59:01", "00041", "2", "error_core(0a)");
  EXPECT_EQ(report.heading.timeText, "261215,23:59:01");
  EXPECT_EQ(report.heading.consoleTitle, "ERROR CORE [CORE10]");
  EXPECT_EQ(report.heading.syslogTitle, "ERROR CORE [0A]");
  EXPECT_FALSE(report.table.has_value());
  ASSERT_EQ(report.notes.size(), 2u);
  EXPECT_EQ(report.notes[0].kind, NoteKind::precedingLog);
  EXPECT_EQ(report.notes[0].text, "Please refer to the preceding log.");
  EXPECT_EQ(report.notes[1].kind, NoteKind::groupEnd);
  EXPECT_TRUE(report.notices.empty());
}

}  // namespace
}  // namespace krlog::analysis
