// krlog_analysis --scan and --history on the bundled sample installation: the
// scan keeps, per event, exactly the document that --json gives for it; it
// analyses each event once for the same inputs, again when its archive
// changes and every event again for --rescan; scans killed at any point, two
// at once and one that fills the disk leave a consistent database that the
// next scan completes; the history's lines and its summary agree, and so do
// its metrics.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/sample_installation.h"

namespace krlog::testbench {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kHistoryFolder = "/var/opt/orv/kr3/kdm/analysis";
constexpr const char* kHistoryFile = "/var/opt/orv/kr3/kdm/analysis/history.db";

// A sample installation of the test's own, since a scan writes into it.
std::unique_ptr<Stage> sampleCopy() {
  auto stage = std::make_unique<Stage>();
  for (const char* table : {kDefinitionTablePath, kFruTablePath}) {
    const std::string name = fs::path(table).filename();
    stage->writeSealedTable(table, readText(kSourceDir / "samples" / "tables" / name));
  }
  stage->makeDirectory(kLogDirectory);
  stage->makeDirectory(kHistoryFolder);
  detail::runOnHost({"/bin/bash", (kSourceDir / "samples" / "make_sample_logs.sh").string(),
                     stage->hostPath(kLogDirectory).string()});
  return stage;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// The numbers of the summary's events, in the summary's order.
std::vector<std::string> summaryNumbers(const Stage& stage) {
  std::vector<std::string> numbers;
  for (const std::string& line : lines(stage.readFile(kSummaryPath))) {
    std::istringstream fields(line);
    std::string time, number;
    if (fields >> time >> number && time[0] != '#' && number.size() >= 5) numbers.push_back(number);
  }
  return numbers;
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "NNNNN  CATEGORY  VERDICT", the verdict "-", "failed: KIND" or "KR|KH N%".
bool isEventLine(std::string_view line) {
  const std::size_t first = line.find("  ");
  const std::size_t second = first == std::string_view::npos ? first : line.find("  ", first + 2);
  if (second == std::string_view::npos) return false;
  const std::string_view number = line.substr(0, first);
  const std::string_view category = line.substr(first + 2, second - first - 2);
  const std::string_view verdict = line.substr(second + 2);
  const bool unit = verdict.size() > 4 && (verdict.starts_with("KR ") || verdict.starts_with("KH ")) &&
                    verdict.back() == '%' && allDigits(verdict.substr(3, verdict.size() - 4));
  return number.size() == 5 && allDigits(number) && !category.empty() &&
         category.find(' ') == std::string_view::npos &&
         (verdict == "-" || verdict.starts_with("failed: ") || unit);
}

RunResult scan(const Stage& stage, std::vector<std::string> more = {}, RunOptions options = {}) {
  std::vector<std::string> argv{kAnalysisPath, "--scan"};
  argv.insert(argv.end(), more.begin(), more.end());
  return run(stage, argv, options);
}

RunResult history(const Stage& stage, std::vector<std::string> more = {}) {
  std::vector<std::string> argv{kAnalysisPath, "--history"};
  argv.insert(argv.end(), more.begin(), more.end());
  return run(stage, argv);
}

json historyDocuments(const Stage& stage, std::vector<std::string> more = {}) {
  more.push_back("--json");
  const RunResult result = history(stage, more);
  EXPECT_EQ(result.status, 0) << result;
  return json::parse(result.out);
}

// How many current verdicts each log number has.
std::map<std::string, int> verdictsPerEvent(const Stage& stage, std::vector<std::string> more = {}) {
  std::map<std::string, int> counts;
  for (const json& document : historyDocuments(stage, std::move(more))) ++counts[document.value("logNumber", "")];
  return counts;
}

// SQLite's own check of the database file on the host: "ok\n" when sound.
std::string integrityOf(const fs::path& file) {
  detail::ChildSpec check;
  check.argv = {"/usr/bin/sqlite3", file.string(), "PRAGMA integrity_check;"};
  check.environment = detail::baseEnvironment();
  return detail::runChild(check).out;
}

std::string integrity(const Stage& stage) { return integrityOf(stage.hostPath(kHistoryFile)); }

class AnalysisScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    stage_ = sampleCopy();
    numbers_ = summaryNumbers(*stage_);
    ASSERT_GE(numbers_.size(), 10u);
  }

  // Each event once, as the summary lists it.
  std::map<std::string, int> eachOnce() const {
    std::map<std::string, int> counts;
    for (const std::string& number : numbers_) counts[number] = 1;
    return counts;
  }

  std::unique_ptr<Stage> stage_;
  std::vector<std::string> numbers_;
};

TEST_F(AnalysisScanTest, KeepsWhatJsonGivesForEachEventOnce) {
  const RunResult first = scan(*stage_);
  ASSERT_EQ(first.status, 0) << first;
  EXPECT_EQ(first.err, "");
  const std::vector<std::string> printed = lines(first.out);
  ASSERT_EQ(printed.size(), numbers_.size() + 1) << first;
  for (std::size_t at = 0; at < numbers_.size(); ++at) {
    EXPECT_TRUE(printed[at].starts_with(numbers_[at] + "  ")) << printed[at];
    EXPECT_TRUE(isEventLine(printed[at])) << printed[at];
  }
  EXPECT_EQ(printed.back(), "analysed " + std::to_string(numbers_.size()) + " events (0 failed), 0 already stored");

  // The stored document is, byte for byte once parsed, the event's --json.
  std::map<std::string, json> stored;
  for (const json& document : historyDocuments(*stage_)) stored[document.value("logNumber", "")] = document;
  ASSERT_EQ(stored.size(), numbers_.size());
  for (const std::string& number : numbers_) {
    const RunResult single = run(*stage_, {kAnalysisPath, number, "--json"});
    EXPECT_EQ(json::parse(single.out), stored[number]) << number;
  }

  const RunResult second = scan(*stage_);
  EXPECT_EQ(second.status, 0) << second;
  EXPECT_EQ(second.out, "analysed 0 events (0 failed), " + std::to_string(numbers_.size()) + " already stored\n");
  EXPECT_EQ(verdictsPerEvent(*stage_, {"--all"}), eachOnce());
  const fs::path file = stage_->hostPath(kHistoryFile);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(AnalysisScanTest, AChangedArchiveAndARescanAreAnalysedAgainKeepingTheOlderVerdicts) {
  ASSERT_EQ(scan(*stage_).status, 0);
  // The first event's archive grows: that event alone is analysed again.
  std::string archive;
  for (const auto& entry : fs::directory_iterator(stage_->hostPath(kLogDirectory))) {
    if (entry.path().filename().string().find("_" + numbers_[0] + "_") != std::string::npos) archive = entry.path();
  }
  ASSERT_FALSE(archive.empty());
  detail::runOnHost({"/bin/sh", "-c", "printf x >>\"$0\"", archive});
  const RunResult again = scan(*stage_);
  ASSERT_EQ(again.status, 0) << again;
  ASSERT_EQ(lines(again.out).size(), 2u) << again;
  EXPECT_TRUE(again.out.starts_with(numbers_[0] + "  ")) << again;
  EXPECT_EQ(verdictsPerEvent(*stage_), eachOnce());
  std::map<std::string, int> withOlder = eachOnce();
  withOlder[numbers_[0]] = 2;
  EXPECT_EQ(verdictsPerEvent(*stage_, {"--all"}), withOlder);

  const RunResult rescan = run(*stage_, {kAnalysisPath, "--rescan"});
  ASSERT_EQ(rescan.status, 0) << rescan;
  EXPECT_EQ(lines(rescan.out).size(), numbers_.size() + 1);
  EXPECT_EQ(verdictsPerEvent(*stage_), eachOnce());
  for (auto& [number, count] : withOlder) ++count;
  EXPECT_EQ(verdictsPerEvent(*stage_, {"--all"}), withOlder);
}

TEST_F(AnalysisScanTest, ANewEventIsTheOnlyOneTheNextScanAnalyses) {
  ASSERT_EQ(scan(*stage_).status, 0);
  stage_->appendFile(kSummaryPath, "261231-235959 00777 1 ERROR_CORE(03) ST=0000 /var/opt/orv/kr3/kdm/log\n");
  const RunResult next = scan(*stage_);
  ASSERT_EQ(next.status, 0) << next;
  EXPECT_EQ(next.out, "00777  -  failed: archiveMissing\nanalysed 1 events (1 failed), " +
                          std::to_string(numbers_.size()) + " already stored\n");
  const json documents = historyDocuments(*stage_, {"--card", "1", "--since", "261231"});
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0]["error"]["kind"], "archiveMissing");
}

// A log folder of `count` events, each the sample CORE03 event under a number
// of its own, for scans long enough to be caught part way.
constexpr const char* kBurstFolder = "/var/opt/orv/kr3/kdm/burst";

std::map<std::string, int> writeBurst(const Stage& stage, int count) {
  stage.makeDirectory(kBurstFolder);
  detail::runOnHost({"/usr/bin/python3", (kSourceDir / "samples" / "make_event_burst.py").string(),
                     stage.hostPath(kLogDirectory).string(), stage.hostPath(kBurstFolder).string(),
                     std::to_string(count)});
  std::map<std::string, int> each;
  for (int i = 0; i < count; ++i) each[(std::ostringstream() << std::setw(5) << std::setfill('0') << i).str()] = 1;
  return each;
}

// Killed at any moment, a scan leaves a sound database with each verdict it
// stored whole, and the next scan completes it: every event ends with exactly
// one verdict.
TEST_F(AnalysisScanTest, KilledScansLeaveWhatTheNextCompletes) {
  const std::map<std::string, int> each = writeBurst(*stage_, 150);
  std::mt19937 random(20270104);
  std::uniform_int_distribution<int> killAfter(5, 700);
  int caughtPartWay = 0;
  for (int round = 0; round < 8; ++round) {
    stage_->remove(kHistoryFile);
    RunOptions options;
    options.timeout = std::chrono::milliseconds(killAfter(random));
    const RunResult killed = scan(*stage_, {kBurstFolder}, options);
    if (killed.timedOut) ++caughtPartWay;
    // The history reads what the killed scan left (a journal it must not
    // roll back, being only a reader), then SQLite checks the file.
    for (const auto& [number, count] : verdictsPerEvent(*stage_, {kBurstFolder, "--all"})) {
      EXPECT_EQ(count, 1) << number;
    }
    if (fs::exists(stage_->hostPath(kHistoryFile))) {
      EXPECT_EQ(integrity(*stage_), "ok\n") << round;
    }
    const RunResult completing = scan(*stage_, {kBurstFolder});
    ASSERT_EQ(completing.status, 0) << completing;
    EXPECT_EQ(verdictsPerEvent(*stage_, {kBurstFolder, "--all"}), each) << round;
  }
  EXPECT_GE(caughtPartWay, 4);
}

TEST_F(AnalysisScanTest, TwoScansAtOnceAnalyseEachEventOnce) {
  const std::map<std::string, int> each = writeBurst(*stage_, 60);
  for (int round = 0; round < 3; ++round) {
    stage_->remove(kHistoryFile);
    auto one = std::async(std::launch::async, [this] { return scan(*stage_, {kBurstFolder}); });
    auto two = std::async(std::launch::async, [this] { return scan(*stage_, {kBurstFolder}); });
    const RunResult first = one.get();
    const RunResult second = two.get();
    ASSERT_EQ(first.status, 0) << first;
    ASSERT_EQ(second.status, 0) << second;
    // Between them, each event analysed once: one scan found all, the other
    // nothing new.
    EXPECT_EQ(lines(first.out).size() + lines(second.out).size(), each.size() + 2);
    EXPECT_EQ(verdictsPerEvent(*stage_, {kBurstFolder, "--all"}), each);
  }
}

// The history's summary counts what its lines show, per card and serial number.
TEST_F(AnalysisScanTest, TheSummaryAgreesWithTheLines) {
  stage_->appendFile(kSummaryPath, "261231-235959 00777 1 ERROR_CORE(03) ST=0000 /var/opt/orv/kr3/kdm/log\n");
  ASSERT_EQ(scan(*stage_).status, 0);
  const std::vector<std::string> historyLines = lines(history(*stage_).out);
  EXPECT_EQ(historyLines.size(), numbers_.size() + 1);
  const RunResult summary = history(*stage_, {"--summary", "--json"});
  ASSERT_EQ(summary.status, 0) << summary;
  std::size_t counted = 0;
  std::size_t failed = 0;
  for (const json& card : json::parse(summary.out)) {
    std::size_t byCategory = 0;
    for (const auto& [category, count] : card["categories"].items()) byCategory += count.get<std::size_t>();
    // Analyses that failed have no category of their own.
    EXPECT_EQ(byCategory + card["failed"].get<std::size_t>(), card["events"].get<std::size_t>()) << card.dump();
    counted += card["events"].get<std::size_t>();
    failed += card["failed"].get<std::size_t>();
    // The latest verdict is the first of the card's lines in the history.
    const std::string serial = card["serialNumber"].get<std::string>();
    const std::string prefix = "KR" + card["card"].get<std::string>() + "  " + (serial.empty() ? "-" : serial) + "  ";
    for (const std::string& line : historyLines) {
      if (line.find("  " + prefix) == std::string::npos) continue;
      EXPECT_NE(line.find(card["latest"].value("logNumber", "?")), std::string::npos) << line;
      break;
    }
  }
  EXPECT_EQ(counted, historyLines.size());
  EXPECT_EQ(failed, 1u);
  const RunResult text = history(*stage_, {"--summary"});
  EXPECT_EQ(text.status, 0) << text;
  EXPECT_NE(text.out.find("events"), std::string::npos) << text;
}

// The history's metrics file, in a folder that stands for the collector's.
constexpr const char* kCollectorFolder = "/var/opt/metrics";
constexpr const char* kAnalysisMetrics = "/var/opt/metrics/krlog_analysis.prom";

RunResult writeMetrics(const Stage& stage) {
  return run(stage, {kAnalysisPath, "--prometheus", kAnalysisMetrics}, {.extraEnvironment = {"TZ=UTC"}});
}

// Each sample of the file as "name{labels} value", after the server's own
// linter has accepted it (names, types and help texts as the format's
// conventions want them).
std::map<std::string, std::string> metricsSamples(const Stage& stage) {
  const std::string text = stage.readFile(kAnalysisMetrics);
  const RunResult lint = run(stage, {"/usr/bin/promtool", "check", "metrics"}, {.input = text});
  EXPECT_EQ(lint.status, 0) << lint << text;
  EXPECT_EQ(lint.out + lint.err, "") << lint;
  std::map<std::string, std::string> samples;
  for (const std::string& line : lines(text)) {
    if (line.starts_with("#")) continue;
    const std::size_t blank = line.rfind(' ');
    EXPECT_TRUE(samples.emplace(line.substr(0, blank), line.substr(blank + 1)).second) << "twice: " << line;
  }
  return samples;
}

// The metrics agree with the history's summary: per card the events by
// category and the failed ones, and the newest blame of each card; a card
// number that the summary line makes hostile stays one label. Before any
// scan the file holds the run's time alone; a history that is refused
// leaves the file as it was.
TEST_F(AnalysisScanTest, TheMetricsAgreeWithTheHistoryAndTheServersParserReadsThem) {
  stage_->makeDirectory(kCollectorFolder);
  const RunResult before = writeMetrics(*stage_);
  ASSERT_EQ(before.status, 0) << before;
  std::map<std::string, std::string> samples = metricsSamples(*stage_);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_TRUE(samples.contains("krlog_analysis_run_timestamp_seconds"));
  EXPECT_FALSE(fs::exists(stage_->hostPath(kHistoryFile)));

  stage_->appendFile(kSummaryPath, "261231-235959 00778 1\"}\\x{ ERROR_CORE(03) ST=0000 /var/opt/orv/kr3/kdm/log\n");
  ASSERT_EQ(scan(*stage_).status, 0);
  const RunResult written = writeMetrics(*stage_);
  ASSERT_EQ(written.status, 0) << written;
  EXPECT_EQ(written.out + written.err, "");
  samples = metricsSamples(*stage_);
  EXPECT_EQ(samples["krlog_analysis_last_scan_success"], "1");
  EXPECT_TRUE(samples.contains("krlog_analysis_last_scan_timestamp_seconds"));

  std::map<std::string, std::size_t> events, failed;
  for (const auto& [series, value] : samples) {
    const std::size_t card = series.find("card=\"");
    if (card == std::string::npos) continue;
    const std::size_t serial = series.find("serial_number=\"", card) + std::strlen("serial_number=\"");
    const std::string key = series.substr(card, series.find('"', serial) + 1 - card);
    if (series.starts_with("krlog_analysis_events_total{")) events[key] += std::stoul(value);
    if (series.starts_with("krlog_analysis_failed_total{")) failed[key] += std::stoul(value);
  }
  const RunResult summary = history(*stage_, {"--summary", "--json"});
  ASSERT_EQ(summary.status, 0) << summary;
  std::size_t cards = 0;
  for (const json& card : json::parse(summary.out)) {
    const std::string key = "card=\"" + card["card"].get<std::string>() + "\",serial_number=\"" +
                            card["serialNumber"].get<std::string>() + "\"";
    if (card["card"] == "1\"}\\x{") {
      EXPECT_EQ(failed["card=\"1\\\"}\\\\x{\",serial_number=\"\""], 1u) << key;
      continue;
    }
    ++cards;
    EXPECT_EQ(events[key], card["events"].get<std::size_t>() - card["failed"].get<std::size_t>()) << key;
    EXPECT_EQ(failed[key], card["failed"].get<std::size_t>()) << key;
  }
  EXPECT_GE(cards, 2u);
  // Sample log 12 blames card 1 alone; the card's newer events blame no unit
  // or are follow-ups, so 12 stays its newest blame unless a newer one blames.
  std::size_t blames = 0;
  for (const auto& [series, value] : samples) {
    if (!series.starts_with("krlog_analysis_blame_percent{")) continue;
    ++blames;
    EXPECT_TRUE(series.find("unit=\"KR\"") != std::string::npos || series.find("unit=\"KH\"") != std::string::npos)
        << series;
    EXPECT_GE(std::stoi(value), 0);
    EXPECT_LE(std::stoi(value), 100);
  }
  EXPECT_GE(blames, cards);

  // A history others could change: refused, and the file stays as it was.
  const std::string kept = stage_->readFile(kAnalysisMetrics);
  ASSERT_EQ(::chmod(stage_->hostPath(kHistoryFolder).c_str(), 0777), 0);
  const RunResult refused = writeMetrics(*stage_);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Error : history: /var/opt/orv/kr3/kdm/analysis: writable by group or others\n");
  EXPECT_EQ(stage_->readFile(kAnalysisMetrics), kept);
  ASSERT_EQ(::chmod(stage_->hostPath(kHistoryFolder).c_str(), 0755), 0);
  const RunResult nowhere = run(*stage_, {kAnalysisPath, "--prometheus", "/no/such/folder/m.prom"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_TRUE(nowhere.err.starts_with("Error : cannot write file(/no/such/folder/m.prom): ")) << nowhere;
}

// The database's folder and file must be root's alone; anything else is refused
// before a table is read, and nothing is stored.
TEST_F(AnalysisScanTest, AFolderOrFileOthersCouldChangeIsRefused) {
  const fs::path folder = stage_->hostPath(kHistoryFolder);
  const fs::path file = stage_->hostPath(kHistoryFile);
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* says;
  };
  const Case cases[] = {
      {"group-writable folder", [&] { fs::permissions(folder, fs::perms(0775)); }, "writable by group or others"},
      {"folder of another user", [&] { ASSERT_EQ(::chown(folder.c_str(), 1234, 0), 0); }, "not owned by root"},
      {"link at the file's place", [&] { fs::create_symlink("/etc/passwd", file); }, "link"},
      {"file others may write", [&] { stage_->writeFile(kHistoryFile, "", 0666); }, "writable by group or others"},
  };
  for (const Case& planted : cases) {
    stage_->remove(kHistoryFolder);
    stage_->makeDirectory(kHistoryFolder);
    planted.plant();
    const RunResult refused = scan(*stage_);
    EXPECT_EQ(refused.status, 1) << planted.name << refused;
    EXPECT_TRUE(refused.err.starts_with("Error : history: ")) << planted.name << refused;
    EXPECT_NE(refused.err.find(planted.says), std::string::npos) << planted.name << refused;
    EXPECT_EQ(refused.out, "") << planted.name;
  }
}

// ---------------------------------------------------------------------------
// A full disk under the database

std::string enterPrivateMountNamespace() {
  static const std::string why = [] {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("make / private: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return why;
}

TEST_F(AnalysisScanTest, AFullDiskStopsTheScanAndTheNextCompletesIt) {
  ASSERT_EQ(enterPrivateMountNamespace(), "");
  const fs::path disk = stage_->root() / "small-disk";
  fs::create_directories(disk);
  ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755"), 0)
      << std::strerror(errno);
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  // All but eight pages taken: the database and a couple of documents fit.
  detail::runOnHost({"/bin/sh", "-c", "head -c 1015808 /dev/zero >\"$0\"/filler", disk.string()});
  RunOptions onSmallDisk;
  onSmallDisk.binds = {{disk.string(), kHistoryFolder}};

  const RunResult full = scan(*stage_, {}, onSmallDisk);
  EXPECT_EQ(full.status, 1) << full;
  EXPECT_NE(full.err.find("full"), std::string::npos) << full;
  EXPECT_LT(lines(full.out).size(), numbers_.size());
  EXPECT_EQ(integrityOf(disk / "history.db"), "ok\n");

  fs::remove(disk / "filler");
  const RunResult completed = scan(*stage_, {}, onSmallDisk);
  ASSERT_EQ(completed.status, 0) << completed;
  const RunResult all = run(*stage_, {kAnalysisPath, "--history", "--all", "--json"}, onSmallDisk);
  std::map<std::string, int> counts;
  for (const json& document : json::parse(all.out)) ++counts[document.value("logNumber", "")];
  EXPECT_EQ(counts, eachOnce());
}

}  // namespace
}  // namespace krlog::testbench
