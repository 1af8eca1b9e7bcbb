/*
 * Checks the metrics text from three sides: the exact output for a small fleet, the merging of
 * locations whose labels become equal, and a round trip through the Prometheus client library's
 * own parser. Each test counts rows into the fixture's fleet and formats it with a fixed run time,
 * so the result does not depend on the clock. The expected times are worked out in UTC, which the
 * fixture sets for the length of each test.
 */
#include "ecc_summary/metrics_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"
#include "common/testing/time_zone.h"
#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;

class FormatMetrics : public ::testing::Test {
 protected:
  // Counts the rows, given newest first, for the card and fault type.
  void count(int card, int faultType, const std::vector<RowSpec>& newestFirst) {
    for (const RowSpec& fields : newestFirst) {
      // Kept in a variable because the parsed row only points into the line, which must last until
      // the row is counted.
      const std::string line = fixture::viewerLine(fields);
      fleet_.at(card, *findFaultType(faultType)).count(fixture::parsedRow(line));
    }
  }

  // DATE is read as local time, so the expected seconds hold only under a fixed zone.
  testing::TimeZone utc_{"UTC"};
  FleetTally fleet_;
};

TEST_F(FormatMetrics, EveryLocationOfEveryCardThenTheRunsTime) {
  // Card 3 is counted before card 0, yet card 0 comes first in the output: the order comes from
  // the formatter's walk. LLC07 has two rows, so it shows 2 errors and the time of the newer,
  // 261216080421, which is 1797408261 in UTC.
  count(3, 2,
        {{.date = "261216080421", .cpuid = "C1", .unit = "LLC07"},
         {.date = "261215000000", .cpuid = "C1"},
         {.date = "261214000000", .cpuid = "C1", .unit = "LLC07"}});
  // The unreadable date leaves this location with an error sample but no time sample. The quote
  // and the newline must come out as escapes, since a raw newline would end the sample line.
  count(0, 1, {{.date = "bad date", .cpuid = "C\"2", .unit = "MCU\n1"}});

  EXPECT_EQ(formatMetrics(fleet_, 1797469321),
            "# HELP krlog_ecc_errors_total Correctable errors logged at a location of a KR card's current chip, as "
            "krlog_ecc_summary counts them.\n"
            "# TYPE krlog_ecc_errors_total counter\n"
            "krlog_ecc_errors_total{card=\"0\",fault_type=\"MCU\",chip=\"C\\\"2\",unit=\"MCU\\n1\",block=\"CH1\","
            "position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 1\n"
            "krlog_ecc_errors_total{card=\"3\",fault_type=\"LLC\",chip=\"C1\",unit=\"LLC07\",block=\"CH1\","
            "position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 2\n"
            "krlog_ecc_errors_total{card=\"3\",fault_type=\"LLC\",chip=\"C1\",unit=\"MCU3\",block=\"CH1\","
            "position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 1\n"
            "# HELP krlog_ecc_latest_error_timestamp_seconds Time of the newest correctable error logged at the "
            "location (its DATE in the host's local time).\n"
            "# TYPE krlog_ecc_latest_error_timestamp_seconds gauge\n"
            "krlog_ecc_latest_error_timestamp_seconds{card=\"3\",fault_type=\"LLC\",chip=\"C1\",unit=\"LLC07\","
            "block=\"CH1\",position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 1797408261\n"
            "krlog_ecc_latest_error_timestamp_seconds{card=\"3\",fault_type=\"LLC\",chip=\"C1\",unit=\"MCU3\","
            "block=\"CH1\",position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 1797292800\n"
            "# HELP krlog_ecc_run_timestamp_seconds Time at which krlog_ecc_summary wrote these metrics.\n"
            "# TYPE krlog_ecc_run_timestamp_seconds gauge\n"
            "krlog_ecc_run_timestamp_seconds 1797469321\n");
}

// Two locations whose units differ only in bytes that are not UTF-8 would
// give one label set twice, which a reader refuses; they share one series.
TEST_F(FormatMetrics, LocationsThatReadAlikeShareOneSeries) {
  // One row has the byte FF and two have FE, so two locations with 1 and 2 errors merge into 3.
  // Their newest dates are the 16th and the 17th, and the shared series must take the 17th
  // whichever location is walked first.
  count(1, 1,
        {{.date = "261216000000", .unit = "MCU\xFF"},
         {.date = "261217000000", .unit = "MCU\xFE"},
         {.date = "261215000000", .unit = "MCU\xFE"}});
  const std::string text = formatMetrics(fleet_, 0);
  // EF BF BD is U+FFFD in UTF-8, the replacement for either bad byte.
  EXPECT_NE(
      text.find("unit=\"MCU\xEF\xBF\xBD\",block=\"CH1\",position=\"02\",address=\"0012AB\",syndrome=\"00F1\"} 3\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\"} 1797465600\n"), std::string::npos) << text;  // the newer of the two
  // Midnight of the 16th must not appear as a value: it would mean a second series or the older
  // time.
  EXPECT_EQ(text.find("} 1797379200\n"), std::string::npos) << text;
}

// The client library's parser of the format reads every label back as it
// was in the log: what needs escaping, and bytes that are not UTF-8 as
// U+FFFD. Skipped where the Debian Python module is not installed.
TEST_F(FormatMetrics, TheClientLibrarysParserReadsTheLabelsBack) {
  // C3 A9 is a valid UTF-8 character and must survive, while the lone FF is replaced. The braces,
  // equals sign, blank and hash need no escape but have a meaning outside quotes, so they try the
  // reader's handling of quoted text.
  count(2, 7,
        {{.date = "261216080421", .cpuid = "C\\\"X\n", .unit = "CMN\xC3\xA9\xFF", .blk = "a\"b\\c", .adr = "{}= #"}});
  testing::TempFolder dir;
  const std::string metrics = dir.write("m.prom", formatMetrics(fleet_, 1797469321));
  // Sorting the labels makes the comparison independent of their order, and ascii() keeps the
  // printed text free of encoding differences.
  const std::string script =
      dir.write("parse.py",
                "import sys\n"
                "from prometheus_client.parser import text_string_to_metric_families\n"
                "for f in text_string_to_metric_families(open(sys.argv[1], encoding='utf-8').read()):\n"
                "    for s in f.samples:\n"
                "        print(s.name, ascii(sorted(s.labels.items())), s.value)\n");
  if (std::system("/usr/bin/python3 -c 'import prometheus_client' 2>/dev/null") != 0) {
    GTEST_SKIP() << "/usr/bin/python3 with prometheus_client is not installed";
  }
  // The deleter closes the pipe if the test leaves early.
  std::unique_ptr<FILE, int (*)(FILE*)> parser(::popen(("/usr/bin/python3 " + script + " " + metrics).c_str(), "r"),
                                               ::pclose);
  ASSERT_NE(parser, nullptr);
  std::string out;
  char buffer[4096];
  // Reads to the end of the output before closing, so the parser can finish writing.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, parser.get())) > 0;) out.append(buffer, got);
  // release() gives up ownership first, so the pipe is not closed a second time by the deleter.
  // Status 0 shows that the script ran through without an exception.
  EXPECT_EQ(::pclose(parser.release()), 0);
  // These are Python's printed forms inside C++ literals, so a backslash from the log is doubled
  // twice.
  const std::string labels =
      "[('address', '{}= #'), ('block', 'a\"b\\\\c'), ('card', '2'), "
      "('chip', 'C\\\\\"X\\n'), ('fault_type', 'CMN_DP'), ('position', '02'), "
      "('syndrome', '00F1'), ('unit', 'CMN\\xe9\\ufffd')]";
  // Python prints sample values as floating-point numbers, hence the .0 after each whole number.
  EXPECT_EQ(out, "krlog_ecc_errors_total " + labels + " 1.0\n" + "krlog_ecc_latest_error_timestamp_seconds " + labels +
                     " 1797408261.0\n" + "krlog_ecc_run_timestamp_seconds [] 1797469321.0\n");
}

}  // namespace
}  // namespace krlog::ecc_summary
