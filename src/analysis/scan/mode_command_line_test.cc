/*
 * Feeds whole command lines to asksForMode and readModeCommandLine and checks the parsed requests
 * or the exact failure texts. Most refused lines sit in tables that pair the arguments with the
 * expected message. The paths are plain strings here, since parsing does not look at the file
 * system.
 */
#include "analysis/scan/mode_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace krlog::analysis {
namespace {

// The by-value vector keeps the strings alive while the callee views them through a span. The
// request holds its own strings, so the result may outlive the vector.
Result<ModeRequest, std::string> read(std::vector<std::string> arguments) { return readModeCommandLine(arguments); }

TEST(ModeCommandLineTest, OnlyAModeOptionInFirstPlaceChoosesAMode) {
  // The rows with a mode option in second place must give false, and the empty list exercises the
  // check made before arguments[0] is read.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"--scan"}, true},       {{"--rescan", "/logs"}, true}, {{"--history", "--json"}, true},
      {{"12", "--scan"}, false}, {{"12"}, false},              {{}, false},
      {{"--json", "--history"}, false}, {{"--prometheus", "/m.prom"}, true}, {{"12", "--prometheus"}, false},
  };
  for (const auto& [arguments, mode] : cases) EXPECT_EQ(asksForMode(arguments), mode) << arguments.size();
}

TEST(ModeCommandLineTest, ScansTakeOneLogFolder) {
  Result<ModeRequest, std::string> plain = read({"--scan"});
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(std::get<ScanRequest>(plain.value()).rescan);
  EXPECT_FALSE(std::get<ScanRequest>(plain.value()).logDirectory);

  // Both spellings must give the same request: the second one loses its extra --rescan before the
  // folder is read.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--rescan", "/logs"},
                                             std::vector<std::string>{"--scan", "--rescan", "/logs"}}) {
    Result<ModeRequest, std::string> rescan = read(arguments);
    ASSERT_TRUE(rescan.ok());
    EXPECT_TRUE(std::get<ScanRequest>(rescan.value()).rescan);
    EXPECT_EQ(std::get<ScanRequest>(rescan.value()).logDirectory, "/logs");
  }
  // The refusal comes at "/b", when the folder is already set to "/a".
  EXPECT_EQ(read({"--scan", "/a", "/b"}).failure(), "more than one log folder");
  EXPECT_EQ(read({"--scan", "--json"}).failure(), "unknown option for a scan: --json");
}

TEST(ModeCommandLineTest, HistoryOptionsInAnyOrder) {
  // The folder stands between two options that take values. If "261201" were not consumed by
  // --since, it would become the folder and "/logs" would be refused as a second one.
  Result<ModeRequest, std::string> full =
      read({"--history", "--since", "261201", "/logs", "--card", "3", "--summary", "-j", "--all"});
  ASSERT_TRUE(full.ok());
  const HistoryRequest& request = std::get<HistoryRequest>(full.value());
  EXPECT_EQ(request.logDirectory, "/logs");
  EXPECT_EQ(request.cardNumber, "3");
  EXPECT_EQ(request.sinceDate, "261201");
  EXPECT_TRUE(request.json && request.summary && request.all);

  // "2612" fails on its length, while "26120a" has the right length and fails on its last
  // character.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--history", "--card"}, "--card needs a value"},
      {{"--history", "--card", "x1"}, "not a card number: x1"},
      {{"--history", "--since", "2612"}, "not a date YYMMDD: 2612"},
      {{"--history", "--since", "26120a"}, "not a date YYMMDD: 26120a"},
      {{"--history", "--last"}, "unknown option for the history: --last"},
      {{"--history", "/a", "/b"}, "more than one log folder"},
  };
  for (const auto& [arguments, failure] : refused) {
    Result<ModeRequest, std::string> result = read(arguments);
    // A line accepted by mistake ends the test here, before failure() is read, and the expected
    // text shows which row it was.
    ASSERT_FALSE(result.ok()) << failure;
    EXPECT_EQ(result.failure(), failure);
  }
}

TEST(ModeCommandLineTest, MetricsTakeTheirFileThenOneLogFolder) {
  Result<ModeRequest, std::string> both = read({"--prometheus", "/m/krlog_analysis.prom", "/logs"});
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(std::get<MetricsRequest>(both.value()).file, "/m/krlog_analysis.prom");
  EXPECT_EQ(std::get<MetricsRequest>(both.value()).logDirectory, "/logs");
  Result<ModeRequest, std::string> fileOnly = read({"--prometheus", "m.prom"});
  ASSERT_TRUE(fileOnly.ok());
  EXPECT_FALSE(std::get<MetricsRequest>(fileOnly.value()).logDirectory);

  // A missing, an empty and a dash-led file name share one message. "--json" gets the unknown
  // option message only once "m.prom" has taken the file's place.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--prometheus"}, "--prometheus needs the metrics file"},
      {{"--prometheus", ""}, "--prometheus needs the metrics file"},
      {{"--prometheus", "--json"}, "--prometheus needs the metrics file"},
      {{"--prometheus", "m.prom", "--json"}, "unknown option for the metrics: --json"},
      {{"--prometheus", "m.prom", "/a", "/b"}, "more than one log folder"},
  };
  for (const auto& [arguments, failure] : refused) {
    Result<ModeRequest, std::string> result = read(arguments);
    ASSERT_FALSE(result.ok()) << failure;
    EXPECT_EQ(result.failure(), failure);
  }
}

}  // namespace
}  // namespace krlog::analysis
