// End-to-end runs of krlog_ecc_record --scan over a staged log directory:
// every unpacked correctable-error event recorded exactly once, whatever
// happens to the scans in between.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_fd.h"
#include "tests/ecc_record_run.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

using namespace std::chrono_literals;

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

// Longer than an event folder takes to settle after its last change.
constexpr std::chrono::milliseconds kSettled{1100};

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

// Tells when an entry of a staged folder, or the folder itself, is next
// opened: a scan running meanwhile has had a look at it.
class OpenedWatch {
 public:
  explicit OpenedWatch(const std::filesystem::path& folder) : inotify_(::inotify_init1(IN_CLOEXEC)) {
    EXPECT_GE(::inotify_add_watch(inotify_.get(), folder.c_str(), IN_OPEN), 0) << folder;
  }

  // Whether `name` ("" for the folder) was opened within `limit`.
  bool waitFor(const std::string& name, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{inotify_.get(), POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->len == 0 ? std::string() : std::string(event->name)) == name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  UniqueFd inotify_;
};

// An event whose folder is there before its files (the host's software
// unpacks the archive in place) is recorded by the scan that found it
// incomplete, with no word of the attempts before: the scan waits for the
// files, whether it found one missing or found them still being written. A
// dump still being written is never read as it stands.
TEST_F(ScanRun, WaitsForTheFilesOfAFolderThatFillsInLate) {
  const EventFixture whole = numberedMcuEvent(1);
  ASSERT_EQ(whole.members.size(), 3u);  // INFO.txt, MCU_AT1.tbl, MCU_AT1.dat
  const Member& info = whole.members[0];
  const Member& table = whole.members[1];
  const Member& data = whole.members[2];
  const struct {
    const char* name;
    std::vector<Member> before;  // in the folder when the scan starts
    bool settledBefore;          // older than a second: the scan tries it at once
    std::string lookedAt;        // opened when the scan has looked ("" the folder)
  } cases[] = {
      {"empty folder", {}, true, ""},
      {"INFO.txt alone", {info}, true, "INFO.txt"},
      {"dump data missing", {info, table}, true, "MCU_AT1.tbl"},
      {"dump data half written",
       {info, table, {data.name, data.content.substr(0, data.content.size() / 2)}},
       false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    stage_.remove(kScanFolder);
    stage_.remove(std::string(kLogDirectory) + "/" + whole.name.stem());
    EventFixture partial = whole;
    partial.members = c.before;
    const std::string folder = stage_.writeEventDirectory(kLogDirectory, partial);
    if (c.settledBefore) std::this_thread::sleep_for(kSettled);

    const OpenedWatch opened(stage_.hostPath(folder));
    std::thread unpacker([&] {
      if (opened.waitFor(c.lookedAt, std::chrono::seconds(30))) std::this_thread::sleep_for(200ms);
      stage_.writeEventDirectory(kLogDirectory, whole);
    });
    const RunResult r = scan();
    unpacker.join();
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(r.out, "recorded: " + whole.name.stem() + "\n") << r;
    EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(whole));
  }
}

// Events that arrive while a scan runs are recorded by that scan. Here the
// scan is held up at the lock of its CSV log, which a reader holds; another
// event is unpacked in place (tar) meanwhile, then the reader lets go.
TEST_F(ScanRun, RecordsEventsThatArriveWhileItRuns) {
  const EventFixture first = numberedMcuEvent(1);
  stage_.writeEventDirectory(kLogDirectory, first);
  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;

  const EventFixture second = numberedMcuEvent(2);
  const EventFixture third = numberedMcuEvent(3);
  stage_.writeEventDirectory(kLogDirectory, second);
  const std::string archive = stage_.writeEventArchive("/var/opt/orv/incoming", third, ".tar");
  std::this_thread::sleep_for(kSettled);  // the scan goes straight on to the CSV log's lock
  const std::string csvPath = std::string(kEccLog) + "/" + kMcuCsv;
  // The holder keeps a shared lock until it is killed; the event is unpacked
  // once the scan has the CSV log open, waiting for its lock.
  const std::string script =
      "bash -c 'exec 9<" + csvPath + " && flock -s 9 && exec sleep 60' & holder=$!\n" +
      "deadline=$((SECONDS + 20))\n"
      "while flock -n -x " + csvPath + " true; do [ $SECONDS -lt $deadline ] || exit 99; sleep 0.05; done\n" +
      kRecorderPath + " --scan & scan=$!\n" + "until ls -l /proc/$scan/fd 2>/dev/null | grep -q " + kMcuCsv +
      "; do [ $SECONDS -lt $deadline ] || exit 98; sleep 0.02; done\n" + "tar -xf " + archive + " -C " +
      kLogDirectory + "\n" + "sleep 0.3; kill $holder; wait $holder; wait $scan\n";
  r = run(stage_, {"/bin/bash", "-c", script}, {.captureSyslog = true, .timeout = std::chrono::seconds(60)});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, "recorded: " + second.name.stem() + "\nrecorded: " + third.name.stem() + "\n") << r;
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first) + mcuRowOf(second) + mcuRowOf(third));
}

// Folders that never get their files fail as they always have, once the
// scan has waited for them, each message once; the event that could be
// recorded is.
TEST_F(ScanRun, FailsOnceForFilesThatNeverCome) {
  EventFixture empty = numberedMcuEvent(1);
  empty.members.clear();
  EventFixture infoAlone = numberedMcuEvent(2);
  infoAlone.members.clear();
  infoAlone.addInfo();
  const EventFixture good = numberedMcuEvent(3);
  const std::string emptyFolder = stage_.writeEventDirectory(kLogDirectory, empty);
  const std::string infoFolder = stage_.writeEventDirectory(kLogDirectory, infoAlone);
  stage_.writeEventDirectory(kLogDirectory, good);

  const auto start = std::chrono::steady_clock::now();
  const RunResult r = scan();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "recorded: " + good.name.stem() + "\n") << r;
  EXPECT_EQ(r.err, "Error: cannot open file(" + emptyFolder + "/INFO.txt)\n" + "Error: event not recorded(" +
                       empty.name.stem() + ")\n" + "Error: cannot open file(" + infoFolder + "/MCU_AT1.tbl)\n" +
                       "Error: event not recorded(" + infoAlone.name.stem() + ")\n" + "Error: 2 events not recorded\n")
      << r;
  EXPECT_GE(waited, std::chrono::seconds(10));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(good));
}

// A journal left by a killed scan is settled from the CSV file's own bytes
// before anything else: a row that went out is not written again, one that
// did not is, one cut short is completed. (These journals are of the form an
// earlier version wrote, without a check line; they settle just the same.)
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

// A scan that stops between the append and marking its event (here the
// markers' folder is read-only for it) leaves its journal. Whole, the next
// scan settles it: one row. Damaged in any way, it is never taken for no
// journal: the scan stops before recording anything, says what to do, and
// leaves the journal and the CSV file as they are. Never a second row.
TEST_F(ScanRun, NeverTakesADamagedJournalForNone) {
  const EventFixture event = numberedMcuEvent(1);
  stage_.writeEventDirectory(kLogDirectory, event);
  const std::string recorded = std::string(kScanFolder) + "/recorded";
  stage_.makeDirectory(recorded);
  const std::string stopBeforeMarking = "mount --bind " + recorded + " " + recorded + " && mount -o remount,bind,ro " +
                                        recorded + " && exec " + kRecorderPath + " --scan";
  RunResult r = run(stage_, {"/bin/bash", "-c", stopBeforeMarking}, {.captureSyslog = true});
  ASSERT_EQ(r.status, 1) << r;
  const std::string journal = stage_.readFile(kJournal);
  const std::string csvAfter = csv(kMcuCsv);
  ASSERT_EQ(csvAfter, kHeader + mcuRowOf(event));
  const std::string marker = recorded + "/" + event.name.stem();
  ASSERT_FALSE(stage_.exists(marker));

  std::string flipped = journal;
  const std::size_t nameAt = flipped.find("event ") + std::string("event KR0_261216000001_0000").size();
  ASSERT_EQ(flipped[nameAt], '1');
  flipped[nameAt] = '2';
  const auto sparse = [&] { std::filesystem::resize_file(stage_.hostPath(kJournal), std::uintmax_t{1} << 30); };
  const auto folder = [&] {
    stage_.remove(kJournal);
    stage_.makeDirectory(kJournal);
  };
  const auto link = [&] {
    stage_.remove(kJournal);
    stage_.writeFile(std::string(kScanFolder) + "/journal.saved", journal);
    std::filesystem::create_symlink("journal.saved", stage_.hostPath(kJournal));
  };
  const struct {
    const char* name;
    std::string journal;
    std::function<void()> damage;
  } damaged[] = {
      {"cut in half", journal.substr(0, journal.size() / 2), {}},
      {"cut by one byte", journal.substr(0, journal.size() - 1), {}},
      {"a byte of the event name changed", flipped, {}},
      {"bytes appended", journal + "x\n", {}},
      {"emptied", "", {}},
      {"grown to 1 GiB, sparse", journal, sparse},
      {"a folder", journal, folder},
      {"a link to a whole journal", journal, link},
  };
  const std::string damagedMessage = std::string("Error: journal damaged(") + kJournal +
                                     "): nothing recorded until it is settled by hand: mark its event recorded if "
                                     "its row is in the CSV log, then remove the journal\n";
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    stage_.remove(kJournal);
    stage_.writeFile(kJournal, c.journal);
    if (c.damage) c.damage();
    stage_.writeEventDirectory(kLogDirectory, numberedMcuEvent(2));
    for (int attempt = 0; attempt < 2; ++attempt) {
      r = scan();
      EXPECT_EQ(r.status, 1) << r;
      EXPECT_EQ(r.out, "") << r;
      EXPECT_EQ(r.err, damagedMessage) << r;
      EXPECT_EQ(csv(kMcuCsv), csvAfter);
      EXPECT_FALSE(stage_.exists(marker));
    }
    stage_.remove(std::string(kScanFolder) + "/journal.saved");
    stage_.remove(std::string(kLogDirectory) + "/" + numberedMcuEvent(2).name.stem());
  }

  // The journal as the scan left it: its row is there, so the event is
  // marked and nothing is appended, now or later.
  stage_.remove(kJournal);
  stage_.writeFile(kJournal, journal);
  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "recorded: " + event.name.stem() + "\n") << r;
  EXPECT_EQ(csv(kMcuCsv), csvAfter);
  EXPECT_FALSE(stage_.exists(kJournal));
  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(rowCounts(csv(kMcuCsv)), (std::map<std::string, int>{{mcuRowOf(event), 1}}));
}

// Names whose bytes no journal line or message line can hold (a newline, a
// carriage return, other control bytes) are refused before anything is read:
// no row, however often the scan runs, and every message one line, so that
// a name cannot add a line of its own to the scan's output.
TEST_F(ScanRun, RefusesNamesThatWouldBreakALine) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"KR1_261207101010_00301_CRCT_MCU_52\nx", "KR1_261207101010_00301_CRCT_MCU_52\\nx"},
      {"KR1_261207101010_00302_CRCT_MCU_52\nrecorded: KR9_261207101010_99999_CRCT_MCU_52",
       "KR1_261207101010_00302_CRCT_MCU_52\\nrecorded: KR9_261207101010_99999_CRCT_MCU_52"},
      {"KR1_261207101010_00303_CRCT_MCU_52\r", "KR1_261207101010_00303_CRCT_MCU_52\\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const EventFixture event = numberedMcuEvent(1);
    const std::string folder = stage_.writeEventDirectory(kLogDirectory, event);
    std::filesystem::rename(stage_.hostPath(folder), stage_.hostPath(std::string(kLogDirectory) + "/" + c.name));
    for (int attempt = 0; attempt < 2; ++attempt) {
      const RunResult r = scan();
      EXPECT_EQ(r.status, 1) << r;
      EXPECT_EQ(r.out, "") << r;
      EXPECT_EQ(r.err, "Error: invalid error log name(" + c.shown + ")\nError: event not recorded(" + c.shown +
                           ")\nError: 1 events not recorded\n")
          << r;
      EXPECT_FALSE(csvExists(kMcuCsv));
    }
    const RunResult direct = run(stage_, {kRecorderPath, c.name});
    EXPECT_EQ(direct.status, 1) << direct;
    EXPECT_EQ(direct.err, "Error: invalid error log name(" + c.shown + ")\n") << direct;
    EXPECT_FALSE(csvExists(kMcuCsv));
    stage_.remove(std::string(kLogDirectory) + "/" + c.name);
  }
}

// No user but the one who scans can hold the scan up. The scan's lock is
// the scanner's alone (a lock file others could open, as an earlier version
// left it, is put back to 0600), and a CSV file that another user holds
// locked is waited for a bounded time only: the scan then says so, fails,
// and leaves the event for the next scan, which records it once.
TEST_F(ScanRun, NoOtherUserHoldsTheScanUp) {
  const std::string lock = std::string(kScanFolder) + "/lock";
  stage_.makeDirectory(std::string(kScanFolder) + "/recorded");
  stage_.writeFile(lock, "", 0644);
  const EventFixture first = numberedMcuEvent(1);
  stage_.writeEventDirectory(kLogDirectory, first);
  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  struct stat info {};
  ASSERT_EQ(::stat(stage_.hostPath(lock).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  r = run(stage_, {"/bin/bash", "-c", asNobody + "flock -n -x " + lock + " true"});
  EXPECT_NE(r.status, 0) << "another user took the scan's lock\n" << r;

  // The holder keeps a shared lock on the CSV file until it is killed; the
  // scan starts once the lock is seen taken.
  const std::string csvPath = std::string(kEccLog) + "/" + kMcuCsv;
  const std::string script =
      asNobody + "bash -c 'exec 9<" + csvPath + " && flock -s 9 && exec sleep 60' & holder=$!\n" +
      "deadline=$((SECONDS + 20))\n"
      "while flock -n -x " + csvPath + " true; do [ $SECONDS -lt $deadline ] || exit 99; sleep 0.05; done\n" +
      kRecorderPath + " --scan; status=$?\n" + "kill $holder; wait $holder; exit $status\n";
  const EventFixture second = numberedMcuEvent(2);
  stage_.writeEventDirectory(kLogDirectory, second);
  const auto start = std::chrono::steady_clock::now();
  r = run(stage_, {"/bin/bash", "-c", script}, {.captureSyslog = true, .timeout = std::chrono::seconds(60)});
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(r.err, "Error: file locked by another process(" + csvPath + ")\nError: event not recorded(" +
                       second.name.stem() + ")\nError: 1 events not recorded\n")
      << r;
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first));
  EXPECT_FALSE(stage_.exists(kJournal));

  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "recorded: " + second.name.stem() + "\n") << r;
  EXPECT_EQ(csv(kMcuCsv), kHeader + mcuRowOf(first) + mcuRowOf(second));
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
  // kills then fall anywhere inside such a run. The events are timed once
  // they have settled: fresh ones are waited for. In the rounds, a scan
  // records the events that have settled since the last one and is killed
  // while it records them or while it waits for the newer ones.
  const std::string timing = "/var/opt/orv/timing";
  auto span = std::chrono::milliseconds::max();
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int n = 1; n <= kEventsPerRound; ++n) stage_.writeEventDirectory(timing, numberedMcuEvent(n));
    std::this_thread::sleep_for(kSettled);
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
