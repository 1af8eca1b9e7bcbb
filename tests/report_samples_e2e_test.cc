// The bundled sample installation analysed end to end: its tables sealed with
// the test key, its log directory built by samples/make_sample_logs.sh, and
// every sample event's console result compared byte for byte with the
// expected result in tests/report_golden/, and the system-log messages of the
// events whose ".syslog" file gives them.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sample_installation.h"

namespace krlog::testbench {
namespace {

const std::filesystem::path kGoldenDir = kSourceDir / "tests" / "report_golden";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// The sample log numbers, and whether the event's expected system-log
// messages are given (tests/report_golden/<number>.syslog).
struct SampleLog {
  const char* number;
  bool syslogGolden;
};

constexpr SampleLog kSampleLogs[] = {
    {"00012", true},  {"00013", true}, {"00014", true},  {"00015", false}, {"00021", false}, {"00031", true},
    {"00032", false}, {"00041", true}, {"00051", true},  {"00052", true},  {"00061", true},  {"00071", false},
};

std::vector<std::string> logsWithSyslogGolden() {
  std::vector<std::string> numbers;
  for (const SampleLog& log : kSampleLogs) {
    if (log.syslogGolden) numbers.emplace_back(log.number);
  }
  return numbers;
}

std::vector<std::string> allLogs() {
  std::vector<std::string> numbers;
  for (const SampleLog& log : kSampleLogs) numbers.emplace_back(log.number);
  return numbers;
}

std::string testName(const testing::TestParamInfo<std::string>& param) { return "Log" + param.param; }

// The golden folder holds exactly the files the list above names: a golden
// file left out of the list, or one listed but missing, would go unchecked.
TEST(SampleGoldenFiles, AreExactlyThoseListed) {
  std::vector<std::string> listed;
  for (const SampleLog& log : kSampleLogs) {
    listed.push_back(std::string(log.number) + ".console");
    if (log.syslogGolden) listed.push_back(std::string(log.number) + ".syslog");
  }
  std::vector<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    present.push_back(entry.path().filename().string());
  }
  std::sort(listed.begin(), listed.end());
  std::sort(present.begin(), present.end());
  EXPECT_EQ(present, listed);
}

class SampleEvent : public testing::TestWithParam<std::string> {};

TEST_P(SampleEvent, ConsoleResultIsTheExpectedOne) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult r = run(sampleStage(), {kAnalysisPath, GetParam()});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, readText(kGoldenDir / (GetParam() + ".console"))) << r;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEvent, testing::ValuesIn(allLogs()), testName);

class SampleEventInSyslog : public testing::TestWithParam<std::string> {};

TEST_P(SampleEventInSyslog, MessagesAreTheExpectedOnes) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult r = run(sampleStage(), {kAnalysisPath, GetParam(), "-syslog"}, {.captureSyslog = true});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.syslogTexts(), lines(readText(kGoldenDir / (GetParam() + ".syslog")))) << r;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEventInSyslog, testing::ValuesIn(logsWithSyslogGolden()), testName);

}  // namespace
}  // namespace krlog::testbench
