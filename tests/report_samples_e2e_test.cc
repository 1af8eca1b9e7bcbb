// The bundled sample installation analysed end to end: its tables sealed with
// the test key, its log directory built by samples/make_sample_logs.sh, and
// every sample event's console result compared byte for byte with the
// expected result in tests/report_golden/ (and the system-log messages where
// a ".syslog" file gives them).

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

const std::filesystem::path kSourceDir = KRLOG_SOURCE_DIR;
const std::filesystem::path kGoldenDir = kSourceDir / "tests" / "report_golden";

std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// One staged sample installation shared by the tests of this file.
const Stage& sampleStage() {
  static const std::unique_ptr<Stage> stage = [] {
    auto staged = std::make_unique<Stage>();
    for (const char* table : {kDefinitionTablePath, kFruTablePath}) {
      const std::string name = std::filesystem::path(table).filename();
      staged->writeSealedTable(table, readText(kSourceDir / "samples" / "tables" / name));
    }
    staged->makeDirectory(kLogDirectory);
    detail::runOnHost({"/bin/bash", (kSourceDir / "samples" / "make_sample_logs.sh").string(),
                       staged->hostPath(kLogDirectory).string()});
    return staged;
  }();
  return *stage;
}

class SampleEvent : public testing::TestWithParam<const char*> {};

TEST_P(SampleEvent, ConsoleResultIsTheExpectedOne) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult r = run(sampleStage(), {kAnalysisPath, GetParam()});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, readText(kGoldenDir / (std::string(GetParam()) + ".console"))) << r;
}

TEST_P(SampleEvent, SyslogMessagesAreTheExpectedOnes) {
  const std::filesystem::path golden = kGoldenDir / (std::string(GetParam()) + ".syslog");
  if (!std::filesystem::exists(golden)) GTEST_SKIP() << "no expected system-log messages for this event";
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult r = run(sampleStage(), {kAnalysisPath, GetParam(), "-syslog"}, {.captureSyslog = true});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.syslogTexts(), lines(readText(golden))) << r;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEvent,
                         testing::Values("00012", "00013", "00014", "00015", "00021", "00031", "00032",
                                         "00041", "00051", "00052", "00061", "00071"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string("Log") + param.param;
                         });

}  // namespace
}  // namespace krlog::testbench
