// End-to-end runs of krlog_ecc_record --scan over a staged log directory:
// every unpacked correctable-error event recorded exactly once, whatever
// happens to the scans in between.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ecc_record_run.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

constexpr const char* kScanFolder = "/var/opt/orv/kr3/kdm/log/ECCLOG_SCAN";
constexpr const char* kJournal = "/var/opt/orv/kr3/kdm/log/ECCLOG_SCAN/journal";
constexpr const char* kMcuCsv = "BOARDA_1234_MCU_AT1.csv";
constexpr const char* kLlcCsv = "BOARDA_1234_LLC_AT1.csv";

// MCU3 event number `n`: its log number and time stamp tell its row apart.
EventFixture numberedMcuEvent(int n) {
  EventFixture event = mcuEvent();
  char number[8];
  std::snprintf(number, sizeof number, "%05d", n);
  event.name.logNumber = number;
  event.name.stamp = "2612160" + std::string(number);
  return event;
}

std::string mcuRowOf(const EventFixture& event) {
  return event.name.stamp + ",KR0," + event.name.logNumber + ",CHIP0001," + kMcuRow;
}

// How often each row (header aside) stands in the CSV text.
std::map<std::string, int> rowCounts(const std::string& csv) {
  std::map<std::string, int> counts;
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    if (line + "\n" != kHeader) ++counts[line + "\n"];
  }
  return counts;
}

class ScanRun : public RecorderRun {
 protected:
  // The system log is captured: many errors at one location cross the
  // default alert threshold, and the warning stays in the test.
  RunResult scan(RunOptions options = {}) {
    options.captureSyslog = true;
    return run(stage_, {kRecorderPath, "--scan"}, options);
  }
  bool csvExists(const std::string& name) const { return stage_.exists(std::string(kEccLog) + "/" + name); }
};

// Events recorded once each, by the first scan; a later scan records only
// what arrived since. Folders that are no correctable-error event of a known
// unit, or a link to one, are passed over.
TEST_F(ScanRun, RecordsEachEventOnceAcrossRuns) {
  const EventFixture first = numberedMcuEvent(1);
  EventFixture llc = recorderEvent("LLC", "62");
  llc.addDump("LLC_AT1", RegisterDump{{{0x80575000, {0x0800000000000000}}}});
  stage_.writeEventDirectory(kLogDirectory, first);
  stage_.writeEventDirectory(kLogDirectory, llc);
  EventFixture uncorrectable = mcuEvent();
  uncorrectable.name.category = "ERR_MCU";
  stage_.writeEventDirectory(kLogDirectory, uncorrectable);
  EventFixture unknownUnit = recorderEvent("XYZ", "50");
  stage_.writeEventDirectory(kLogDirectory, unknownUnit);
  const std::string linked = std::string(kLogDirectory) + "/KR0_261216080421_00099_CRCT_MCU_53";
  std::filesystem::create_symlink(first.name.stem(), stage_.hostPath(linked));
  stage_.writeFile(std::string(kLogDirectory) + "/KR0_261216080421_00098_CRCT_MCU_53", "not a folder\n");

  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, "recorded: " + first.name.stem() + "\nrecorded: " + llc.name.stem() + "\n") << r;
  const std::string llcRow =
      std::string(kIdentity) + "LLC10,00,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n";
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first));
  EXPECT_EQ(csv(kLlcCsv), kHeader + llcRow);

  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first));

  const EventFixture second = numberedMcuEvent(2);
  stage_.writeEventDirectory(kLogDirectory, second);
  r = scan();
  EXPECT_EQ(r.out, "recorded: " + second.name.stem() + "\n") << r;
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first) + mcuRowOf(second));
  EXPECT_EQ(csv(kLlcCsv), kHeader + llcRow);

  // The scan's account belongs to the user who scans; nobody else writes it.
  struct stat info {};
  ASSERT_EQ(::stat(stage_.hostPath(kScanFolder).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_uid, 0u);
}

// An event that cannot be recorded is named, the others are recorded, the
// scan fails; once the event is mended a later scan records it.
TEST_F(ScanRun, GoesOnPastAnEventItCannotRecord) {
  EventFixture broken = numberedMcuEvent(1);
  broken.members.clear();
  broken.addInfo();  // no MCU_AT1 dump
  const EventFixture good = numberedMcuEvent(2);
  stage_.writeEventDirectory(kLogDirectory, broken);
  stage_.writeEventDirectory(kLogDirectory, good);
  const std::string brokenFolder = std::string(kLogDirectory) + "/" + broken.name.stem();

  RunResult r = scan();
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "recorded: " + good.name.stem() + "\n") << r;
  EXPECT_EQ(r.err, "Error: cannot open file(" + brokenFolder + "/MCU_AT1.tbl)\n" +
                       "Error: event not recorded(" + broken.name.stem() + ")\n" + "Error: 1 events not recorded\n")
      << r;

  stage_.writeEventDirectory(kLogDirectory, numberedMcuEvent(1));
  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "recorded: " + broken.name.stem() + "\n") << r;
  EXPECT_EQ(rowCounts(csv(kMcuCsv)),
            (std::map<std::string, int>{{mcuRowOf(numberedMcuEvent(1)), 1}, {mcuRowOf(good), 1}}));
}

// A journal left by a killed scan is settled from the CSV file's own bytes
// before anything else: a row that went out is not written again, one that
// did not is, one cut short is completed, a journal that is no journal is
// dropped.
TEST_F(ScanRun, SettlesTheJournalOfAKilledScan) {
  const EventFixture event = numberedMcuEvent(1);
  const std::string row = mcuRowOf(event);
  const std::string journalHead = "krlog-ecc-scan 1\nevent " + event.name.stem() + "\ncsv " + kMcuCsv + "\n";
  const std::string wholeJournal =
      journalHead + "offset 0\nlength " + std::to_string(std::string(kHeader).size() + row.size()) + "\n" + kHeader + row;
  const std::string csvPath = std::string(kEccLog) + "/" + kMcuCsv;
  struct Case {
    const char* name;
    std::string journal;
    std::string csvBefore;  // "-" for no file
    std::string out;
  };
  const Case cases[] = {
      {"row out, not marked", wholeJournal, kHeader + row, "recorded: " + event.name.stem() + "\n"},
      {"killed before the append", wholeJournal, "-", "recorded: " + event.name.stem() + "\n"},
      {"row cut short", wholeJournal, kHeader + row.substr(0, 20), "recorded: " + event.name.stem() + "\n"},
      {"journal cut short", wholeJournal.substr(0, wholeJournal.size() - 3), "-",
       "recorded: " + event.name.stem() + "\n"},
      {"journal naming a file elsewhere", journalHead.substr(0, journalHead.find("csv ")) + "csv ../x\noffset 0\nlength 1\nx",
       "-", "recorded: " + event.name.stem() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    stage_.remove(kScanFolder);
    stage_.writeEventDirectory(kLogDirectory, event);
    stage_.makeDirectory(std::string(kScanFolder) + "/recorded");
    stage_.writeFile(kJournal, c.journal);
    if (c.csvBefore != "-") stage_.writeFile(csvPath, c.csvBefore, 0664);

    RunResult r = scan();
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, c.out) << r;
    EXPECT_EQ(csv(kMcuCsv), kHeader + row);
    EXPECT_FALSE(stage_.exists(kJournal));
  }
}

// Account folders that someone else could write, or links, are refused
// before any event is looked at.
TEST_F(ScanRun, RefusesAnAccountOthersCouldWrite) {
  stage_.writeEventDirectory(kLogDirectory, numberedMcuEvent(1));
  stage_.makeDirectory(kScanFolder, 0775);
  RunResult r = scan();
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, std::string("Error: folder not safe(") + kScanFolder + ")\n") << r;
  EXPECT_FALSE(csvExists(kMcuCsv));

  stage_.remove(kScanFolder);
  stage_.makeDirectory("/var/opt/orv/elsewhere");
  std::filesystem::create_symlink("../../elsewhere", stage_.hostPath(kScanFolder));
  r = scan();
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, std::string("Error: cannot open folder(") + kScanFolder + ")\n") << r;
  EXPECT_FALSE(csvExists(kMcuCsv));
}

// Scans started together take turns: each event once.
TEST_F(ScanRun, ConcurrentScansRecordEachEventOnce) {
  std::map<std::string, int> expected;
  for (int n = 1; n <= 20; ++n) {
    stage_.writeEventDirectory(kLogDirectory, numberedMcuEvent(n));
    expected[mcuRowOf(numberedMcuEvent(n))] = 1;
  }
  const std::string scanCommand = std::string(kRecorderPath) + " --scan >/dev/null";
  const std::string script = "p=; for i in 1 2 3 4; do " + scanCommand + " & p=\"$p $!\"; done; s=0; " +
                             "for j in $p; do wait $j || s=1; done; exit $s";
  RunResult r = run(stage_, {"/bin/bash", "-c", script}, {.captureSyslog = true, .timeout = std::chrono::seconds(120)});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(rowCounts(csv(kMcuCsv)), expected);
}

// Scans killed (SIGKILL) at random moments, round after round with new
// events arriving in between, then one left to finish: no event lost, none
// counted twice, no line broken.
TEST_F(ScanRun, KilledAtRandomPointsRecordsEachEventOnce) {
  constexpr int kRounds = 150;
  constexpr int kEventsPerRound = 3;
  // How long a scan of one round's events takes here, in a log folder of its
  // own, the shortest of three (the first run may find cold caches); the
  // kills then fall anywhere inside such a run.
  const std::string timing = "/var/opt/orv/timing";
  auto span = std::chrono::milliseconds::max();
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int n = 1; n <= kEventsPerRound; ++n) stage_.writeEventDirectory(timing, numberedMcuEvent(n));
    const auto start = std::chrono::steady_clock::now();
    const RunResult timed = run(stage_, {kRecorderPath, "--scan", timing});
    span = std::min(span, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
    ASSERT_EQ(timed.status, 0) << timed;
    stage_.remove(timing);
  }

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(1, std::max<long>(2, span.count() * 3 / 2));
  std::map<std::string, int> expected;
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kEventsPerRound; ++i) {
      const EventFixture event = numberedMcuEvent(round * kEventsPerRound + i + 1);
      stage_.writeEventDirectory(kLogDirectory, event);
      expected[mcuRowOf(event)] = 1;
    }
    const RunResult r = scan({.timeout = std::chrono::milliseconds(moment(random))});
    ASSERT_TRUE(r.timedOut || r.status == 0) << r;
    if (r.timedOut) ++killed;
  }
  const RunResult last = scan();
  ASSERT_EQ(last.status, 0) << last;
  const std::string log = csv(kMcuCsv);
  EXPECT_EQ(rowCounts(log), expected) << killed << " of " << kRounds << " scans killed";
  EXPECT_TRUE(log.starts_with(kHeader));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), kRounds * kEventsPerRound + 1);
  EXPECT_FALSE(stage_.exists(kJournal));
  // The kills must have fallen inside the runs for the test to mean anything.
  EXPECT_GT(killed, kRounds / 4);
}

// The bundled correctable-error sample (log 61), unpacked as the host's
// software leaves it, decodes into a whole row of MCU2 with no missing
// register, and the viewer shows it.
TEST_F(ScanRun, RecordsTheBundledSampleEvent) {
  const std::filesystem::path samples = std::filesystem::path(KRLOG_SOURCE_DIR) / "samples";
  const std::filesystem::path logs = stage_.hostPath(kLogDirectory);
  detail::runOnHost({"/bin/bash", (samples / "make_sample_logs.sh").string(), logs.string()});
  const std::string stem = "KR1_261207101010_00061_CRCT_MCU_52";
  detail::runOnHost({"/usr/bin/tar", "-xjf", (logs / (stem + ".tbz2")).string(), "-C", logs.string()});

  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, "recorded: " + stem + "\n") << r;
  EXPECT_EQ(stage_.readFile(std::string(kEccLog) + "/KR3-A100_K3A1000123_MCU_AT1.csv"),
            std::string(kHeader) +
                "261207101010,KR1,00061,C3X0004567,MCU2,10,07,00012A40,005C,00000000,0000000000000000,"
                "0123456789ABCDEF,0000,0,3\n");

  r = run(stage_, {kViewerPath, "1", "1", kEccLog});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_NE(r.out.find(" ( 1) MCU2  10  07 00012A40 005C |     1     0       3 | 261207_101010 00061"),
            std::string::npos)
      << r;
}

}  // namespace
}  // namespace krlog::testbench
