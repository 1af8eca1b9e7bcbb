// End-to-end runs of the alert thresholds of krlog_ecc_record --scan: a
// location that crosses its threshold gives one system-log warning, however
// many scans follow, and no event dated ahead silences it; a threshold file
// that cannot be read, or that another user than root could write, stops the
// scan before anything is recorded.

#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ecc_record_run.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

constexpr const char* kThresholdFolder = "/etc/opt/orv/kr3/kdm";
constexpr const char* kThresholds = "/etc/opt/orv/kr3/kdm/ecc_thresholds.conf";
constexpr const char* kBuckets = "/var/opt/orv/kr3/kdm/log/ECCLOG_SCAN/buckets";
constexpr const char* kSampleStem = "KR1_261207101010_00061_CRCT_MCU_52";
constexpr const char* kSampleCsv = "KR3-A100_K3A1000123_MCU_AT1.csv";
constexpr const char* kSampleWarning =
    "ECC threshold crossed: KR1 MCU2 location BLK=10 POS=07 ADR=00012A40 SYND=005C: 3 errors within 3600 s "
    "(board KR3-A100_K3A1000123, MCU_AT1 log)";

std::string sampleRow(const std::string& stamp, const std::string& logNumber) {
  return stamp + ",KR1," + logNumber +
         ",C3X0004567,MCU2,10,07,00012A40,005C,00000000,0000000000000000,0123456789ABCDEF,0000,0,3\n";
}

// An event stamp (YYMMDDhhmmss) `offset` seconds from `clock`.
std::string stampAt(std::time_t clock, std::time_t offset) {
  const std::time_t at = clock + offset;
  std::tm parts{};
  gmtime_r(&at, &parts);
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", parts.tm_year % 100, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return stamp;
}

class ThresholdRun : public RecorderRun {
 protected:
  void SetUp() override {
    RecorderRun::SetUp();
    if (IsSkipped()) return;
    // As the package makes it, whatever the umask of the test run.
    stage_.makeDirectory(kThresholdFolder, 0755);
  }

  RunResult scan() { return run(stage_, {kRecorderPath, "--scan"}, {.captureSyslog = true}); }
  // A scan stopped by its threshold file: the message, and nothing recorded
  // or sent.
  void expectRefusedFile(const std::string& problem) {
    const RunResult r = scan();
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, "Error: " + std::string(kThresholds) + problem + "\n") << r;
    EXPECT_TRUE(r.syslog.empty()) << r;
    EXPECT_FALSE(stage_.exists(kEccLog));
  }

  // Every datagram must be one of the scan's warnings; gives their texts.
  static std::vector<std::string> warnings(const RunResult& r) {
    std::vector<std::string> texts;
    for (const std::string& datagram : r.syslog) {
      const SyslogRecord record = parseSyslogDatagram(datagram);
      EXPECT_EQ(record.facility, LOG_DAEMON) << datagram;
      EXPECT_EQ(record.severity, LOG_WARNING) << datagram;
      EXPECT_EQ(record.tag, "krlog_ecc_record") << datagram;
      texts.push_back(record.text);
    }
    return texts;
  }

  // The sample installation's correctable error (log 61), unpacked; then
  // copies of it under later times and log numbers: the same location.
  void unpackSample() {
    const std::filesystem::path samples = std::filesystem::path(KRLOG_SOURCE_DIR) / "samples";
    const std::filesystem::path logs = stage_.hostPath(kLogDirectory);
    detail::runOnHost({"/bin/bash", (samples / "make_sample_logs.sh").string(), logs.string()});
    detail::runOnHost({"/usr/bin/tar", "-xjf", (logs / (std::string(kSampleStem) + ".tbz2")).string(), "-C",
                       logs.string()});
  }
  std::string copySample(const std::string& stamp, const std::string& logNumber) {
    const std::string stem = "KR1_" + stamp + "_" + logNumber + "_CRCT_MCU_52";
    const std::filesystem::path logs = stage_.hostPath(kLogDirectory);
    detail::runOnHost({"/bin/cp", "-a", (logs / kSampleStem).string(), (logs / stem).string()});
    return stem;
  }
};

// On the sample installation with "MCU 3 1h": errors 5 minutes apart at
// one location cross with the third; the scans after it stay silent until
// the location has been quiet long enough and crosses again.
TEST_F(ThresholdRun, OneWarningPerCrossingOverSeveralScans) {
  stage_.writeFile(kThresholds, "# three an hour\nMCU 3 1h\n");
  unpackSample();
  const std::string second = copySample("261207101510", "00062");

  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, std::string("recorded: ") + kSampleStem + "\nrecorded: " + second + "\n") << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_TRUE(r.syslog.empty()) << r;

  const std::string third = copySample("261207102010", "00063");
  r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "recorded: " + third + "\n") << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(warnings(r), std::vector<std::string>{kSampleWarning}) << r;

  // Above the threshold: more errors, more scans, no second warning.
  copySample("261207102510", "00064");
  copySample("261207103010", "00065");
  r = scan();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_TRUE(r.syslog.empty()) << r;
  r = scan();
  EXPECT_EQ(r.out, "") << r;
  EXPECT_TRUE(r.syslog.empty()) << r;

  // Three quiet hours drain the bucket: the next burst warns again.
  for (const char* number : {"00066", "00067"}) copySample("261207133010", number);
  r = scan();
  EXPECT_TRUE(r.syslog.empty()) << r;
  copySample("261207133020", "00068");
  r = scan();
  EXPECT_EQ(warnings(r), std::vector<std::string>{kSampleWarning}) << r;

  EXPECT_EQ(csv(kSampleCsv), kHeader + sampleRow("261207101010", "00061") + sampleRow("261207101510", "00062") +
                                 sampleRow("261207102010", "00063") + sampleRow("261207102510", "00064") +
                                 sampleRow("261207103010", "00065") + sampleRow("261207133010", "00066") +
                                 sampleRow("261207133010", "00067") + sampleRow("261207133020", "00068"));
}

// Without a file the defaults apply: ten MCU errors at one location within
// a day warn once; "MCU off" silences them.
TEST_F(ThresholdRun, DefaultsApplyWithoutAFile) {
  for (int n = 1; n <= 12; ++n) {
    EventFixture event = mcuEvent();
    event.name.logNumber = "000" + std::to_string(10 + n);
    event.name.stamp = "2612160804" + std::to_string(10 + n);
    stage_.writeEventDirectory(kLogDirectory, event);
  }
  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(warnings(r), std::vector<std::string>{
                             "ECC threshold crossed: KR0 MCU3 location BLK=21 POS=0C ADR=005A5B5C SYND=00E1: "
                             "10 errors within 86400 s (board BOARDA_1234, MCU_AT1 log)"})
      << r;

  stage_.writeFile(kThresholds, "MCU off\n");
  stage_.remove(std::string(kLogDirectory) + "/ECCLOG_SCAN");
  stage_.remove(kEccLog);
  r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_TRUE(r.syslog.empty()) << r;
  EXPECT_FALSE(stage_.exists(kBuckets));
}

// A threshold file that cannot be read stops the scan before anything is
// recorded, naming the line; once mended, the waiting events are recorded
// once each and counted.
TEST_F(ThresholdRun, RefusesAMalformedFileBeforeRecordingAnything) {
  stage_.writeFile(kThresholds, "MCU 1 1h\n");
  unpackSample();
  struct Case {
    std::string content;  // "->" for a link to a good file
    std::string message;
  };
  const Case cases[] = {
      {"MCU 1 1h\nLLC 0 1h\n", ":2: bad count '0' (a whole number from 1 to 100000)"},
      {"# sites\nMCU 1 1h\n\nMCU 2 1h\n", ":4: MCU set again (first on line 2)"},
      {"MCU 1 1x\n", ":1: bad window '1x' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"HBM 1 1h\n", ":1: unknown fault type 'HBM' (MCU, LLC, COREDP, CMNDP, VR, LTC or VCC)"},
      {"->", ": is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    stage_.remove(kThresholds);
    if (c.content == "->") {
      stage_.writeFile("/etc/opt/orv/kr3/kdm/elsewhere.conf", "MCU 1 1h\n");
      std::filesystem::create_symlink("elsewhere.conf", stage_.hostPath(kThresholds));
    } else {
      stage_.writeFile(kThresholds, c.content);
    }
    expectRefusedFile(c.message);
  }

  stage_.remove(kThresholds);
  stage_.writeFile(kThresholds, "MCU 1 1h\n");
  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, std::string("recorded: ") + kSampleStem + "\n") << r;
  EXPECT_EQ(warnings(r).size(), 1u) << r;
  r = scan();
  EXPECT_EQ(r.out, "") << r;
  EXPECT_TRUE(r.syslog.empty()) << r;
  EXPECT_EQ(csv(kSampleCsv), kHeader + sampleRow("261207101010", "00061"));
}

// A scan killed after appending a row and before marking its event: the
// next one settles the journal and counts the error then (the crossing is
// not missed), unless the buckets already name that append (counted before
// the kill: no second warning).
TEST_F(ThresholdRun, CountsTheRowOfAKilledScanOnce) {
  stage_.writeFile(kThresholds, "MCU 1 1h\n");
  unpackSample();
  const std::string row = sampleRow("261207101010", "00061");
  const std::string journal = std::string("krlog-ecc-scan 1\nevent ") + kSampleStem + "\ncsv " + kSampleCsv +
                              "\noffset 0\nlength " + std::to_string(std::string(kHeader).size() + row.size()) +
                              "\n" + kHeader + row;
  const std::string applied = std::string("applied ") + kSampleStem + " " + kSampleCsv + " 0\n";
  for (const bool countedBeforeTheKill : {false, true}) {
    SCOPED_TRACE(countedBeforeTheKill ? "counted before the kill" : "killed before counting");
    stage_.remove(kEccLog);
    stage_.remove(std::string(kLogDirectory) + "/ECCLOG_SCAN");
    stage_.makeDirectory(std::string(kLogDirectory) + "/ECCLOG_SCAN/recorded");
    stage_.writeFile(std::string(kLogDirectory) + "/ECCLOG_SCAN/journal", journal);
    if (countedBeforeTheKill) stage_.writeFile(kBuckets, "krlog-ecc-buckets 1\n" + applied);
    stage_.writeFile(std::string(kEccLog) + "/" + kSampleCsv, kHeader + row, 0664);

    RunResult r = scan();
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, std::string("recorded: ") + kSampleStem + "\n") << r;
    EXPECT_EQ(warnings(r).size(), countedBeforeTheKill ? 0u : 1u) << r;
    EXPECT_EQ(csv(kSampleCsv), kHeader + row);
    EXPECT_NE(stage_.readFile(kBuckets).find(applied), std::string::npos);
  }
}

// The scan runs as root on a log folder the kradmin group can write: a
// threshold file that anyone but root could write (its group, another user
// who owns it, or whoever can write its folder) could turn the warnings off,
// and is refused before anything is recorded. Once only root can write it,
// the next scan records the waiting events and warns.
TEST_F(ThresholdRun, RefusesAFileAnotherUserCouldWrite) {
  unpackSample();
  const std::string second = copySample("261207101510", "00062");
  struct Case {
    std::string name;
    mode_t fileMode;
    uid_t owner;
    mode_t folderMode;
    std::string message;
  };
  const Case cases[] = {
      {"writable by kradmin", 0664, 0, 0755, ": writable by its group"},
      {"owned by another user", 0644, 4243, 0755, ": belongs to another user than root"},
      {"in a folder kradmin can write", 0644, 0, 0775, ": in a folder that another user than root can write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.writeFile(kThresholds, "MCU 2 1h\nVR off\n", c.fileMode);
    ASSERT_EQ(::chown(stage_.hostPath(kThresholds).c_str(), c.owner, 4242), 0);
    stage_.setMode(kThresholdFolder, c.folderMode);
    expectRefusedFile(c.message);
  }

  stage_.setMode(kThresholdFolder, 0755);
  ASSERT_EQ(::chown(stage_.hostPath(kThresholds).c_str(), 0, 4242), 0);
  stage_.setMode(kThresholds, 0664);
  EXPECT_EQ(scan().status, 1);
  stage_.setMode(kThresholds, 0644);
  const RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, std::string("recorded: ") + kSampleStem + "\nrecorded: " + second + "\n") << r;
  EXPECT_EQ(warnings(r), std::vector<std::string>{
                             "ECC threshold crossed: KR1 MCU2 location BLK=10 POS=07 ADR=00012A40 SYND=005C: 2 "
                             "errors within 3600 s (board KR3-A100_K3A1000123, MCU_AT1 log)"})
      << r;
  EXPECT_EQ(csv(kSampleCsv), kHeader + sampleRow("261207101010", "00061") + sampleRow("261207101510", "00062"));
}

// An event whose folder name dates it in 2099 is recorded as it is, but
// judged at the host's clock: it cannot hold its location's bucket in 2099,
// where no later error would drain it. After it, each burst of three errors
// at that location warns, the first as the second three hours later. The
// bursts are dated from the host's clock (a card whose clock runs a little
// ahead of the host's, within the day's margin).
TEST_F(ThresholdRun, AnEventDatedAheadDoesNotSilenceItsLocation) {
  stage_.writeFile(kThresholds, "MCU 3 1h\n");
  unpackSample();
  const std::string ahead = copySample("991207101010", "00060");
  RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, std::string("recorded: ") + kSampleStem + "\nrecorded: " + ahead + "\n") << r;
  EXPECT_TRUE(r.syslog.empty()) << r;

  const std::time_t clock = std::time(nullptr);
  int logNumber = 70;
  std::string rows;
  for (const std::time_t burst : {60, 4 * 3600}) {
    SCOPED_TRACE(burst);
    for (const std::time_t apart : {0, 300, 600}) {
      const std::string stamp = stampAt(clock, burst + apart);
      const std::string number = "000" + std::to_string(logNumber++);
      copySample(stamp, number);
      rows += sampleRow(stamp, number);
    }
    r = scan();
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(warnings(r), std::vector<std::string>{kSampleWarning}) << r;
  }
  EXPECT_EQ(csv(kSampleCsv), kHeader + sampleRow("261207101010", "00061") + sampleRow("991207101010", "00060") + rows);
}

// Buckets that an earlier version kept with such a date (here 2099, its
// level at the top and disarmed) are forgotten by the next scan: the
// location warns again at its next burst.
TEST_F(ThresholdRun, ForgetsABucketStoredWithADateAhead) {
  stage_.writeFile(kThresholds, "MCU 3 1h\n");
  stage_.makeDirectory(std::string(kLogDirectory) + "/ECCLOG_SCAN/recorded");
  stage_.writeFile(kBuckets, std::string("krlog-ecc-buckets 1\nbucket ") + kSampleCsv +
                                 " MCU2 10 07 00012A40 005C 3600 21600 4100284800 0\n");
  unpackSample();
  copySample("261207101510", "00062");
  copySample("261207102010", "00063");
  const RunResult r = scan();
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(warnings(r), std::vector<std::string>{kSampleWarning}) << r;
  EXPECT_EQ(stage_.readFile(kBuckets).find("4100284800"), std::string::npos);
}

}  // namespace
}  // namespace krlog::testbench
