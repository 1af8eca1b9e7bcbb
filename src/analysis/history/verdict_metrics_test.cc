/*
 * Checks verdictMetrics() in two ways: against exact text or fragments of it, and by handing the
 * output to promtool, which reads it as a metrics server would. The inputs are built by hand, so
 * no database is needed. The cases are a full history, one with nothing in it, and one whose
 * labels and documents are long, oddly encoded or damaged. Expected epoch seconds hold only in
 * UTC, which the fixture sets.
 */
#include "analysis/history/verdict_metrics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/testing/temp_folder.h"
#include "common/testing/time_zone.h"

namespace krlog::analysis {
namespace {

// What the server's own linter says of the text: "" when it reads it and
// finds nothing against the format's conventions.
std::string promtoolSays(const std::string& text) {
  testing::TempFolder folder("krlog-metrics-test-");
  const std::string input = folder.write("m.prom", text);
  const std::string said = folder.pathOf("said");
  // The text goes in on standard input, and both output streams land in one file. If promtool is
  // not at this path, the shell's own error status comes back and the check fails instead of
  // passing.
  const int status = std::system(("/usr/bin/promtool check metrics <" + input + " >" + said + " 2>&1").c_str());
  std::ifstream in(said);
  std::stringstream out;
  out << in.rdbuf();
  // Output is returned even with status 0, so a mere remark from the linter also differs from the
  // "" that the tests expect.
  return status == 0 ? out.str() : "status " + std::to_string(status) + ": " + out.str();
}

// Event times are read in local time: the tests read them in UTC.
class VerdictMetrics : public ::testing::Test {
 protected:
  // Sets only what verdictMetrics() reads. The top unit and the percents in the columns keep their
  // defaults, because the shares are taken from `document`.
  static Verdict blameOf(std::string logNumber, std::string time, std::string card, std::string serial,
                         std::string document) {
    Verdict verdict;
    verdict.inputs.logNumber = std::move(logNumber);
    verdict.columns.eventTime = std::move(time);
    verdict.columns.cardNumber = std::move(card);
    verdict.columns.serialNumber = std::move(serial);
    verdict.columns.category = "ERR_CORE";
    verdict.document = std::move(document);
    return verdict;
  }

  // As a fixture member it is built before each test's body and destroyed after it, so it covers
  // all the conversions in between.
  testing::TimeZone utc_{"UTC"};
};

TEST_F(VerdictMetrics, CountsEachCardsEventsAndGivesItsNewestBlameAndTheLastScan) {
  VerdictMetricsInput input;
  // In each row the category comes before the error kind. The third row has both and counts as
  // failed, under its error kind alone. Card 1's newest time is that of its failed event on
  // 261203, which becomes 1796284800. Card 3's "not a time" costs it the newest-event sample, but
  // its event is still counted.
  input.tallies = {
      {"1", "K3A1000123", "", "archiveMissing", 2, "261203,08:00:00"},
      {"1", "K3A1000123", "ERR_CORE", "", 3, "261201,12:00:00"},
      {"1", "K3A1000123", "ERR_CORE", "archiveUnreadable", 1, "261130,12:00:00"},
      {"3", "K3A1000999", "ERR_HTBT", "", 1, "not a time"},
  };
  input.blames = {
      blameOf("00012", "261201,12:00:00", "1", "K3A1000123",
              R"({"suspects":{"split":"95/5","units":[{"unit":"KR","percent":95}],"host":{"unit":"KH","percent":5}}})"),
      blameOf("00031", "261202,00:00:00", "3", "K3A1000999",
              R"({"suspects":{"split":"own","units":[{"unit":"KR","percent":100}],"host":null}})"),
  };
  // The second number is the scan's end, the one written out; the last field gives the 1 of the
  // success gauge.
  input.lastScan = ScanRecord{1797400000, 1797400005, 4, 1, true};
  input.runSeconds = 1797400060;
  // Compares the whole text, so family order, help texts and sample order are all fixed here.
  // Samples follow their sorted labels, which puts KH before KR although the document names KR
  // first.
  EXPECT_EQ(verdictMetrics(input),
            "# HELP krlog_analysis_events_total Events of the KR card that the analyser's scan analysed to a "
            "result, by category.\n"
            "# TYPE krlog_analysis_events_total counter\n"
            "krlog_analysis_events_total{card=\"1\",serial_number=\"K3A1000123\",category=\"ERR_CORE\"} 3\n"
            "krlog_analysis_events_total{card=\"3\",serial_number=\"K3A1000999\",category=\"ERR_HTBT\"} 1\n"
            "# HELP krlog_analysis_failed_total Events of the KR card whose analysis failed, by error kind.\n"
            "# TYPE krlog_analysis_failed_total counter\n"
            "krlog_analysis_failed_total{card=\"1\",serial_number=\"K3A1000123\",error_kind=\"archiveMissing\"} 2\n"
            "krlog_analysis_failed_total{card=\"1\",serial_number=\"K3A1000123\",error_kind=\"archiveUnreadable\"} 1\n"
            "# HELP krlog_analysis_latest_event_timestamp_seconds Time of the card's newest analysed event (in the "
            "host's local time).\n"
            "# TYPE krlog_analysis_latest_event_timestamp_seconds gauge\n"
            "krlog_analysis_latest_event_timestamp_seconds{card=\"1\",serial_number=\"K3A1000123\"} 1796284800\n"
            "# HELP krlog_analysis_blame_percent Share in percent of each unit named by the card's newest verdict "
            "that blames one (KR the card, KH the host).\n"
            "# TYPE krlog_analysis_blame_percent gauge\n"
            "krlog_analysis_blame_percent{card=\"1\",serial_number=\"K3A1000123\",log_number=\"00012\","
            "category=\"ERR_CORE\",unit=\"KH\"} 5\n"
            "krlog_analysis_blame_percent{card=\"1\",serial_number=\"K3A1000123\",log_number=\"00012\","
            "category=\"ERR_CORE\",unit=\"KR\"} 95\n"
            "krlog_analysis_blame_percent{card=\"3\",serial_number=\"K3A1000999\",log_number=\"00031\","
            "category=\"ERR_CORE\",unit=\"KR\"} 100\n"
            "# HELP krlog_analysis_blame_event_timestamp_seconds Time of the event of the card's newest verdict "
            "that blames a unit.\n"
            "# TYPE krlog_analysis_blame_event_timestamp_seconds gauge\n"
            "krlog_analysis_blame_event_timestamp_seconds{card=\"1\",serial_number=\"K3A1000123\"} 1796126400\n"
            "krlog_analysis_blame_event_timestamp_seconds{card=\"3\",serial_number=\"K3A1000999\"} 1796169600\n"
            "# HELP krlog_analysis_last_scan_timestamp_seconds Time at which the analyser's last scan ended.\n"
            "# TYPE krlog_analysis_last_scan_timestamp_seconds gauge\n"
            "krlog_analysis_last_scan_timestamp_seconds 1797400005\n"
            "# HELP krlog_analysis_last_scan_success Whether the analyser's last scan completed (1) or stopped on "
            "an error (0).\n"
            "# TYPE krlog_analysis_last_scan_success gauge\n"
            "krlog_analysis_last_scan_success 1\n"
            "# HELP krlog_analysis_run_timestamp_seconds Time at which krlog_analysis wrote these metrics.\n"
            "# TYPE krlog_analysis_run_timestamp_seconds gauge\n"
            "krlog_analysis_run_timestamp_seconds 1797400060\n");
  EXPECT_EQ(promtoolSays(verdictMetrics(input)), "");
}

// An empty history (no scan yet) still tells its run's time; a scan that
// stopped shows as 0.
TEST_F(VerdictMetrics, AnEmptyHistoryGivesTheFamiliesAndTheRunsTime) {
  const std::string empty = verdictMetrics({{}, {}, std::nullopt, 42});
  // This prefix covers both the scan's time and its success gauge, so neither may appear, not even
  // as a head.
  EXPECT_EQ(empty.find("krlog_analysis_last_scan"), std::string::npos);
  // The leading line break ties the match to the start of a line, so a HELP or TYPE line cannot
  // satisfy it.
  EXPECT_NE(empty.find("\nkrlog_analysis_run_timestamp_seconds 42\n"), std::string::npos);
  // These families have no samples here, yet their heads must still stand.
  for (const char* family : {"events_total", "failed_total", "blame_percent"}) {
    EXPECT_NE(empty.find(std::string("# TYPE krlog_analysis_") + family), std::string::npos) << family;
  }
  // The record exists but is not completed: the gauge must appear with 0, unlike the case above,
  // where it is absent.
  const std::string stopped = verdictMetrics({{}, {}, ScanRecord{1, 2, 0, 0, false}, 42});
  EXPECT_NE(stopped.find("\nkrlog_analysis_last_scan_success 0\n"), std::string::npos);
  EXPECT_EQ(promtoolSays(empty), "");
  EXPECT_EQ(promtoolSays(stopped), "");
}

// Values from a card's files: cut and escaped, and two that read alike once
// cut make one series (a reader refuses a file that repeats one), and the
// server's parser reads the file. Documents
// that are no JSON, or name shares out of range, give no blame.
TEST_F(VerdictMetrics, HostileValuesNeverBreakTheFile) {
  const std::string longSerial(200, 'S');
  VerdictMetricsInput input;
  // The two serials differ only in their 201st character. Cut to 128 they are the same label, so
  // the counts 1 and 2 become one sample of 3, and the later of the two times is kept.
  input.tallies = {
      {"1", longSerial + "A", "ERR\"CORE\n", "", 1, "261201,12:00:00"},
      {"1", longSerial + "B", "ERR\"CORE\n", "", 2, "261202,12:00:00"},
  };
  // The first verdict has a backslash in its card label, a byte that is not UTF-8 as its serial,
  // and no JSON. In the second no entry is usable: 101, -1 and the huge number are out of range,
  // one unit is not text, and the host has no percent. The third names KR twice.
  input.blames = {
      blameOf("00012", "261201,12:00:00", "1\\", "\xFF", "not json"),
      blameOf("00013", "261201,12:00:00", "2", "S",
              R"({"suspects":{"units":[{"unit":"KR","percent":101},{"unit":"KR","percent":-1},)"
              R"({"unit":7,"percent":5},{"unit":"KR","percent":18446744073709551615}],"host":{"unit":"KH"}}})"),
      blameOf("00014", "261201,12:00:00", "4", "S",
              R"({"suspects":{"units":[{"unit":"KR","percent":60},{"unit":"KR","percent":40}]}})"),
  };
  const std::string text = verdictMetrics(input);
  const std::string cut(128, 'S');
  // The quote and the line break in the category must come out escaped, or the sample would end
  // early.
  EXPECT_NE(text.find("krlog_analysis_events_total{card=\"1\",serial_number=\"" + cut +
                      "\",category=\"ERR\\\"CORE\\n\"} 3\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("krlog_analysis_latest_event_timestamp_seconds{card=\"1\",serial_number=\"" + cut +
                      "\"} 1796212800\n"),
            std::string::npos);
  // The backslash is doubled and the bad byte becomes U+FFFD, whose UTF-8 form is EF BF BD. The
  // sample exists although the document is no JSON, since the time comes from the columns.
  EXPECT_NE(text.find("krlog_analysis_blame_event_timestamp_seconds{card=\"1\\\\\",serial_number=\"\xEF\xBF\xBD\"}"),
            std::string::npos);
  // Only blame samples carry a log number, so its absence shows that the verdict gave no share.
  EXPECT_EQ(text.find("log_number=\"00012\""), std::string::npos);
  EXPECT_EQ(text.find("log_number=\"00013\""), std::string::npos);
  // Of the two shares for KR the first, 60, is kept; they are not added to 100, and the 40 appears
  // nowhere.
  EXPECT_NE(text.find("log_number=\"00014\",category=\"ERR_CORE\",unit=\"KR\"} 60\n"), std::string::npos);
  EXPECT_EQ(text.find("} 40\n"), std::string::npos);
  EXPECT_EQ(promtoolSays(text), "");
}

}  // namespace
}  // namespace krlog::analysis
