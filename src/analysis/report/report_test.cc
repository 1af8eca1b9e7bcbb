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

// The facts only the data forms show: the event's fields, the card as
// INFO.txt gives it (the table's row cuts the name), the count of error bits,
// the root causes as given and every counted fault code, those the FRU table
// drops among them.
TEST_F(BuildReportTest, CarriesTheFactsOfTheAnalysisAsData) {
  input.card.boardName = std::string(40, 'N');
  const ErrorBitList bits = {{0x80418908, 5}, {0x80530C80, 4}};
  input.event.errorBits = bits;
  const std::vector<RootCause> causes = {{{.bitName = "EIA30A", .description = "leaf A", .upperAddress = 0x80418900,
                                           .address = 0x80418908, .upperBit = 0, .bit = 5, .caseNumber = 5},
                                          2}};
  input.rootCauses = causes;

  const ReportModel report = buildReport(input, table);
  EXPECT_EQ(report.event.category, "ERR_CORE");
  EXPECT_EQ(report.event.errorCode, "03");
  EXPECT_EQ(report.event.status, "ST=0000");
  EXPECT_EQ(report.event.eventName, "");
  ASSERT_TRUE(report.card.has_value());
  EXPECT_EQ(report.card->boardName, std::string(40, 'N'));
  EXPECT_EQ(report.table->units.at(0).name, std::string(28, 'N'));
  ASSERT_TRUE(report.analysis.has_value());
  EXPECT_EQ(report.analysis->errorBitCount, 2u);
  ASSERT_EQ(report.analysis->rootCauses.size(), 1u);
  EXPECT_EQ(report.analysis->rootCauses[0].definition.bitName, "EIA30A");
  EXPECT_EQ(report.analysis->rootCauses[0].paths, 2u);
  EXPECT_EQ(report.analysis->faultCodes, (std::vector<std::string_view>{"V3SP01Z2", "UNKNOWN", "fruKR"}));

  input.faultCodeCount = 2;
  EXPECT_EQ(buildReport(input, table).analysis->faultCodes, (std::vector<std::string_view>{"V3SP01Z2", "UNKNOWN"}));
}

TEST(ResolveRootCauses, OneCausePerRunOfAnIndexAndNoneOutsideTheTable) {
  const DefinitionTable definitions = {
      {.bitName = "A", .description = "a", .address = 0x10, .bit = 1, .caseNumber = 1},
      {.bitName = "B", .description = "b", .address = 0x20, .bit = 2, .caseNumber = 2}};
  const std::size_t indices[] = {1, 1, 1, 0, 7, 0, 1};
  const std::vector<RootCause> causes = resolveRootCauses(definitions, indices);
  ASSERT_EQ(causes.size(), 3u);
  EXPECT_EQ(causes[0].definition.bitName, "B");
  EXPECT_EQ(causes[0].paths, 3u);
  EXPECT_EQ(causes[1].definition.bitName, "A");
  EXPECT_EQ(causes[1].paths, 2u);  // the index outside the table breaks no run
  EXPECT_EQ(causes[2].definition.bitName, "B");
  EXPECT_EQ(causes[2].paths, 1u);
  EXPECT_TRUE(resolveRootCauses(definitions, {}).empty());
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
