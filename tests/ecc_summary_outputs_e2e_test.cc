// End-to-end runs of krlog_ecc_summary's machine-readable outputs: --json,
// --all and --prometheus, on the bundled sample installation and on staged
// logs with hostile texts. The metrics file is read back with the Python
// client library's parser of the text format.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

using nlohmann::json;

constexpr const char* kEccLog = "/var/opt/orv/kr3/kdm/log/ECCLOG";
constexpr const char* kMetricsFolder = "/var/opt/metrics";
constexpr const char* kMetricsFile = "/var/opt/metrics/krlog_ecc.prom";
constexpr const char* kRecorderHeader = "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n";

// Prints each sample of a metrics file as "name{label=value,...} value" with
// the labels sorted and their values as the parser reads them (repr), or the
// parser's complaint with status 1.
constexpr const char* kParseMetrics = R"(
import sys
from prometheus_client.parser import text_string_to_metric_families
text = open(sys.argv[1], encoding="utf-8").read()
for family in text_string_to_metric_families(text):
    print("family", family.name, family.type)
    for s in family.samples:
        labels = ",".join("%s=%r" % (k, v) for k, v in sorted(s.labels.items()))
        print("%s{%s} %r" % (s.name, labels, s.value))
)";

// Checks a JSON document on standard input against the schema file named by
// the first argument.
constexpr const char* kValidateJson = R"(
import json, sys, jsonschema
jsonschema.validate(json.load(sys.stdin), json.load(open(sys.argv[1])))
)";

// A recorder's row for card `card` at `location` (UNIT,BLK,POS,ADR,SYND).
std::string recorderRow(const std::string& date, const std::string& card, const std::string& cpuid,
                        const std::string& location, int mask) {
  return date + "," + card + ",00012," + cpuid + "," + location +
         ",00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,0," + std::to_string(mask) + "\n";
}

class ViewerOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    stage_.makeDirectory(kMetricsFolder);
  }

  RunResult view(std::vector<std::string> arguments, const std::string& zone = "UTC") {
    arguments.insert(arguments.begin(), kViewerPath);
    return run(stage_, arguments, {.extraEnvironment = {"TZ=" + zone}});
  }

  // The samples of the metrics file as the real parser reads them.
  // Every file read back is also one that the server's own linter accepts
  // (names, types and help texts as the format's conventions want them).
  std::vector<std::string> parsedMetrics(const std::string& path = kMetricsFile) {
    const RunResult lint = run(stage_, {"/usr/bin/promtool", "check", "metrics"}, {.input = stage_.readFile(path)});
    EXPECT_EQ(lint.status, 0) << lint;
    EXPECT_EQ(lint.out + lint.err, "") << lint;
    const RunResult r = run(stage_, {"/usr/bin/python3", "-c", kParseMetrics, path});
    EXPECT_EQ(r.status, 0) << r;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(r.out.substr(start, end - start));
    }
    return lines;
  }

  // Checks the output against the documented schema of its form.
  void expectMatchesSchema(const std::string& document, const std::string& schema) {
    const std::string path = std::string(KRLOG_SOURCE_DIR) + "/docs/schemas/" + schema;
    const RunResult r = run(stage_, {"/usr/bin/python3", "-c", kValidateJson, path}, {.input = document});
    EXPECT_EQ(r.status, 0) << schema << "\n" << r;
  }

  // The sample event 61 (card KR1, MCU2), unpacked and recorded by the scan.
  void recordSampleEvent() {
    const std::filesystem::path logs = stage_.hostPath(kLogDirectory);
    detail::runOnHost({"/bin/bash", std::string(KRLOG_SOURCE_DIR) + "/samples/make_sample_logs.sh", logs.string()});
    detail::runOnHost(
        {"/usr/bin/tar", "-xjf", (logs / "KR1_261207101010_00061_CRCT_MCU_52.tbz2").string(), "-C", logs.string()});
    stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
    const RunResult r = run(stage_, {kRecorderPath, "--scan"});
    ASSERT_EQ(r.status, 0) << r;
  }

  Stage stage_;
};

TEST_F(ViewerOutputs, EveryOptionOnTheSampleInstallation) {
  ASSERT_NO_FATAL_FAILURE(recordSampleEvent());
  const std::string sampleLocation = "\"unit\": \"MCU2\",\n";

  // The table itself is what it always was.
  RunResult r = view({"1", "1", kEccLog});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_NE(r.out.find(" ( 1) MCU2  10  07 00012A40 005C |     1     0       3 | 261207_101010 00061 00000000 "
                       "0000000000000000_0123456789ABCDEF 0000    0    3 |\n"),
            std::string::npos)
      << r;

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"1", "1", kEccLog, "--json"}, {"-j", "1", "1", kEccLog}}) {
    r = view(arguments);
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(json::parse(r.out), json::parse(R"({
      "schemaVersion": 1,
      "card": 1, "faultType": 1, "faultTypeName": "MCU", "errorCount": 1, "errorCountMask": 3,
      "entries": [{"unit": "MCU2", "block": "10", "position": "07", "address": "00012A40", "syndrome": "005C",
                   "number": 1, "count": {"error": 1, "overflow": 0, "mask": 3},
                   "latest": {"date": "261207101010", "logNumber": "00061", "cpuid": "C3X0004567",
                              "etc": "00000000", "data0": "0000000000000000", "data1": "0123456789ABCDEF",
                              "ecc": "0000", "ovf": 0, "mask": 3}}]})"))
        << r;
    expectMatchesSchema(r.out, "krlog_ecc_summary.schema.json");
  }

  r = view({"--all", kEccLog});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out,
            " Correctable errors of all KR cards\n"
            "\n"
            " CARD TYPE    ERROR COUNT LOCATIONS LATEST ERROR  MOST ERRORS AT UNIT BLK POS ADR SYND\n"
            " KR1  MCU               1         1 261207_101010           1    MCU2 10 07 00012A40 005C\n");
  r = view({"--json", "--all", kEccLog});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(json::parse(r.out), json::parse(R"({"schemaVersion": 1, "summaries": [
    {"card": 1, "faultType": 1, "faultTypeName": "MCU", "errorCount": 1, "locations": 1, "chip": "C3X0004567",
     "latestDate": "261207101010",
     "mostErrors": {"unit": "MCU2", "block": "10", "position": "07", "address": "00012A40", "syndrome": "005C",
                     "errorCount": 1}}]})"));
  expectMatchesSchema(r.out, "krlog_ecc_summary_all.schema.json");

  // The host's local time is Tokyo's: 10:10:10 there is 01:10:10 UTC.
  r = view({"--prometheus", kMetricsFile, kEccLog}, "Asia/Tokyo");
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string labels =
      "{address='00012A40',block='10',card='1',chip='C3X0004567',fault_type='MCU',"
      "position='07',syndrome='005C',unit='MCU2'}";
  const std::vector<std::string> samples = parsedMetrics();
  ASSERT_EQ(samples.size(), 6u) << ::testing::PrintToString(samples);
  EXPECT_EQ(samples[0], "family krlog_ecc_errors counter");
  EXPECT_EQ(samples[1], "krlog_ecc_errors_total" + labels + " 1.0");
  EXPECT_EQ(samples[2], "family krlog_ecc_latest_error_timestamp_seconds gauge");
  EXPECT_EQ(samples[3], "krlog_ecc_latest_error_timestamp_seconds" + labels + " 1796605810.0");
  EXPECT_EQ(samples[4], "family krlog_ecc_run_timestamp_seconds gauge");
  EXPECT_TRUE(samples[5].starts_with("krlog_ecc_run_timestamp_seconds{} ")) << samples[5];
  const double runTime = std::stod(samples[5].substr(samples[5].rfind(' ') + 1));
  EXPECT_NEAR(runTime, static_cast<double>(std::time(nullptr)), 120);
}

// Texts that the format must escape, and bytes that are not UTF-8, come back
// from the parser as they were written (the bad bytes as U+FFFD); rows of
// several cards in one of the recorder's logs each go to their card.
TEST_F(ViewerOutputs, HostileTextsComeBackThroughTheParser) {
  std::string log = kRecorderHeader;
  log += recorderRow("261216080421", "KR2", "CHIP\\\"X", "LLC\"07\\,B\\n,00,{}=x,\xFF\xFE", 4);
  log += recorderRow("261216080422", "KR5", "CHIP5", "LLC01,01,00,00A0B0,00C1", 1);
  log += recorderRow("261216080423", "KR2", "CHIP\\\"X", "LLC\"07\\,B\\n,00,{}=x,\xFF\xFE", 4);
  stage_.writeFile(std::string(kEccLog) + "/BOARD_1_LLC_AT1.csv", log);

  const RunResult r = view({kEccLog, "--prometheus=" + std::string(kMetricsFile)});
  ASSERT_EQ(r.status, 0) << r;
  const std::vector<std::string> samples = parsedMetrics();
  ASSERT_GE(samples.size(), 3u);
  EXPECT_EQ(samples[1],
            "krlog_ecc_errors_total{address='{}=x',block='B\\\\n',card='2',chip='CHIP\\\\\"X',fault_type='LLC',"
            "position='00',syndrome='\xEF\xBF\xBD\xEF\xBF\xBD',unit='LLC\"07\\\\'} 2.0");
  EXPECT_EQ(samples[2],
            "krlog_ecc_errors_total{address='00A0B0',block='01',card='5',chip='CHIP5',fault_type='LLC',"
            "position='00',syndrome='00C1',unit='LLC01'} 1.0");

  // The --all view and the table agree on card 2's count.
  const RunResult all = view({"--all", kEccLog});
  EXPECT_NE(all.out.find(" KR2  LLC               2         1 261216_080423"), std::string::npos) << all;
  const RunResult table = view({"2", "2", kEccLog});
  EXPECT_NE(table.out.find(" ERROR COUNT       =        2\n"), std::string::npos) << table;
  // The JSON of both keeps to its schema, bytes that are not UTF-8 replaced.
  expectMatchesSchema(view({"2", "2", kEccLog, "--json"}).out, "krlog_ecc_summary.schema.json");
  expectMatchesSchema(view({"--all", kEccLog, "--json"}).out, "krlog_ecc_summary_all.schema.json");
}

TEST_F(ViewerOutputs, TheMetricsFileIsReplacedWholeAndNeverWrittenThrough) {
  stage_.writeFile(std::string(kEccLog) + "/KR0_MCU_AT1.csv",
                   "261216080421,00012,CHIP1,MCU3,CH1,02,0012AB,00F1,00000001,0123456789ABCDEF,FEDCBA9876543210,"
                   "1A2B,0,3\n");
  stage_.writeFile(kMetricsFile, std::string(100000, 'x'), 0600);
  struct stat before {};
  ASSERT_EQ(::stat(stage_.hostPath(kMetricsFile).c_str(), &before), 0);

  RunResult r = view({"--prometheus", kMetricsFile, kEccLog});
  ASSERT_EQ(r.status, 0) << r;
  struct stat after {};
  ASSERT_EQ(::stat(stage_.hostPath(kMetricsFile).c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_TRUE(stage_.readFile(kMetricsFile).starts_with("# HELP krlog_ecc_errors_total "));
  EXPECT_EQ(parsedMetrics()[1].substr(0, 22), "krlog_ecc_errors_total");
  // Nothing else is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(stage_.hostPath(kMetricsFolder))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"krlog_ecc.prom"});

  // A link in the file's place is replaced; the file it named is untouched.
  stage_.writeFile("/var/opt/precious", "keep\n");
  stage_.remove(kMetricsFile);
  std::filesystem::create_symlink("/var/opt/precious", stage_.hostPath(kMetricsFile));
  r = view({"--prometheus", kMetricsFile, kEccLog});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_FALSE(std::filesystem::is_symlink(stage_.hostPath(kMetricsFile)));
  EXPECT_EQ(stage_.readFile("/var/opt/precious"), "keep\n");

  // A folder that does not exist: an error, status 1, nothing written.
  r = view({"--prometheus", "/var/opt/absent/krlog_ecc.prom", kEccLog});
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("Error: cannot write file(/var/opt/absent/krlog_ecc.prom): open folder: ")) << r;

  // A folder without logs gives a file with no series but the run's time.
  r = view({"--prometheus", kMetricsFile, "/var/opt/nowhere"});
  EXPECT_EQ(r.status, 0) << r;
  const std::vector<std::string> samples = parsedMetrics();
  ASSERT_EQ(samples.size(), 4u) << ::testing::PrintToString(samples);
  EXPECT_TRUE(samples[3].starts_with("krlog_ecc_run_timestamp_seconds{} ")) << samples[3];
}

TEST_F(ViewerOutputs, NonsensicalCombinationsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--prometheus", kMetricsFile, "1", "1"},
       "Error: --prometheus covers every card and fault type: give at most a directory, no CARD or TYPE.\n"},
      {{"--all", "3", "2", kEccLog},
       "Error: --all covers every card and fault type: give at most a directory, no CARD or TYPE.\n"},
      {{"--all", "--prometheus", kMetricsFile}, "Error: --all and --prometheus cannot be given together.\n"},
      {{"--prometheus", kMetricsFile, "--json"},
       "Error: --json does not apply to --prometheus, which writes its own format.\n"},
      {{"--prometheus"}, "Error: --prometheus needs the FILE to write.\n"},
      // The table's own checks keep their messages with --json.
      {{"--json", "8", "1"}, "Error: Invalid argument(kr_no:0-7).\n"},
      {{"1", "-j"}, "Error: wrong number of arguments.\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = view(c.arguments);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, c.err) << r;
  }
  EXPECT_FALSE(stage_.exists(kMetricsFile));

  const RunResult help = view({"--help"});
  EXPECT_NE(help.out.find("  --prometheus FILE  "), std::string::npos) << help;
  EXPECT_NE(help.out.find("  -j, --json  "), std::string::npos) << help;
}

}  // namespace
}  // namespace krlog::testbench
