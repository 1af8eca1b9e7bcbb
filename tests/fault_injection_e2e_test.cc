// Faults injected under the programs' writing and reading paths: a full disk
// (a small tmpfs, mounted in this test's own mount namespace and bound into
// the run's), a `tar` that dies part way or prints garbage, a reader program
// that prints part of a table, and files that vanish or cannot be read. Each
// run must end with a clear message or the behaviour the tools define for
// that input, a status that is not 0 when work was lost, and no half-written
// row or file.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEccLog = "/var/opt/orv/kr3/kdm/log/ECCLOG";
constexpr const char* kHeader = "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n";
constexpr std::size_t kPage = 4096;

// Puts this test process into a mount namespace of its own (once), so that the
// small file systems it mounts are never seen by the host and go with it.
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

// A tmpfs of `pages` pages mounted on a fresh host folder, unmounted at the end.
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, std::size_t pages) : folder_(folder) {
    fs::create_directories(folder_);
    const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0777";
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const fs::path& folder() const { return folder_; }

  // Fills the disk with one file of `size` bytes of `fill`; false when it does
  // not fit.
  bool putFile(const std::string& name, const std::string& content) const {
    const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
    if (fd < 0) return false;
    const bool whole = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && whole;
  }
  std::string read(const std::string& name) const {
    std::string text;
    const int fd = ::open((folder_ / name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    return found;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

#define SKIP_WITHOUT_SMALL_DISKS()                                                     \
  do {                                                                                 \
    KRLOG_SKIP_WITHOUT_NAMESPACES();                                                   \
    if (const std::string why = enterPrivateMountNamespace(); !why.empty())            \
      GTEST_SKIP() << KRLOG_E2E_SKIP_PREFIX << why;                                    \
  } while (0)

// A row of the logged card, as long as the recorder's rows, for filling logs.
std::string filler(std::size_t bytes) {
  const std::string row = "261216080421,KR0,00011,CHIP0001,MCU3,21,0C,005A5B5C,00E1,00000000,"
                          "0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n";
  std::string text = kHeader;
  while (text.size() + row.size() <= bytes) text += row;
  text.append(bytes - text.size() - 1, 'x');  // a long last field keeps the size exact
  text += '\n';
  return text;
}

// MCU3 channel 2, as in the recorder's own end-to-end tests.
EventFixture mcuEvent() {
  EventFixture event;
  event.name.category = "CRCT_MCU";
  event.name.errorCode = "53";
  event.addInfo();
  event.addDump("MCU_AT1", RegisterDump{{{0x805570A0, {0}}, {0x805570C0, {0}}, {0x805572A0, {0}},
                                         {0x805572C0, {0}}, {0x805574A0, {0x4000000000000000}},
                                         {0x805574C0, {0}}, {0x805574E8, {0xB0B1B2B3125A5B5C}},
                                         {0x805574F8, {0xE0E1E2E3E4E5E6E7}}, {0x80557530, {0xF0F1F2F3F4F5F6F7}},
                                         {0x80557578, {0x9C00000000000000}}}});
  return event;
}

// ---------------------------------------------------------------------------
// The recorder's CSV append on a full disk.

struct FullDiskCase {
  const char* name;
  std::size_t freeBytes;  // left free in the log's last page; SIZE_MAX: no log yet, disk full
};

class RecorderOnFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(RecorderOnFullDisk, ReportsTheFailedWriteAndLeavesNoPartialRow) {
  SKIP_WITHOUT_SMALL_DISKS();
  const FullDiskCase& c = GetParam();
  Stage stage;
  stage.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  stage.makeDirectory(kEccLog);
  SmallDisk disk(stage.root() / "small-disk", 4);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  const std::string csvName = "BOARDA_1234_MCU_AT1.csv";
  std::string before = "<missing>";
  if (c.freeBytes == SIZE_MAX) {
    ASSERT_TRUE(disk.putFile("ballast", std::string(4 * kPage, 'b')));
  } else {
    before = filler(4 * kPage - c.freeBytes);
    ASSERT_TRUE(disk.putFile(csvName, before));
  }
  const EventFixture event = mcuEvent();
  stage.writeEventDirectory(kLogDirectory, event);

  RunResult r = run(stage, {kRecorderPath, event.name.stem()}, {.binds = {{disk.folder().string(), kEccLog}}});
  EXPECT_NE(r.status, 0) << r;
  EXPECT_EQ(r.signal, 0) << r;
  EXPECT_NE(r.err.find("Error: cannot write file(" + std::string(kEccLog) + "/" + csvName + ")\n"),
            std::string::npos)
      << r;
  if (c.freeBytes == SIZE_MAX) {
    // The log that could not take its header and row is left empty, so
    // that the next run starts it with its header.
    const std::string after = disk.read(csvName);
    EXPECT_TRUE(after == "<missing>" || after.empty()) << after.size();
  } else {
    EXPECT_EQ(disk.read(csvName), before);
  }
}

INSTANTIATE_TEST_SUITE_P(, RecorderOnFullDisk,
                         ::testing::Values(FullDiskCase{"NoRoomAtAll", 0}, FullDiskCase{"RoomForPartOfTheRow", 40},
                                           FullDiskCase{"NewLogOnAFullDisk", SIZE_MAX}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// The sealing tool writing its output on a full disk.

TEST(SealToolOnFullDisk, FailsAndLeavesNeitherOutputNorTemporaryFile) {
  SKIP_WITHOUT_SMALL_DISKS();
  Stage stage;
  const std::string input = "/var/opt/orv/table.txt";
  std::string table;
  while (table.size() < 64 * 1024) table += "D@BIT@1@0@0@805080F0@0@x@a line of the table\n";
  stage.writeFile(input, table);
  stage.makeDirectory("/var/opt/orv/out");
  SmallDisk disk(stage.root() / "small-disk", 4);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);

  RunResult r = run(stage,
                    {kSealToolPath, "seal", testKeyPair().secretKey.string(), "0x4B523301", "BID_FILE", input,
                     "/var/opt/orv/out/table.sealed"},
                    {.binds = {{disk.folder().string(), "/var/opt/orv/out"}}});
  EXPECT_NE(r.status, 0) << r;
  EXPECT_EQ(r.signal, 0) << r;
  EXPECT_NE(r.err.find("/var/opt/orv/out/table.sealed"), std::string::npos) << r;
  EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r;
  EXPECT_TRUE(disk.names().empty()) << disk.names().front();
}

// ---------------------------------------------------------------------------
// The analyser over a full disk, a `tar` that fails, and a reader program
// that prints only part of a table. A listing `tar` that fails ends the run
// without a result; what the stream of a member run gives is taken as it is,
// and never more than the listing named.

constexpr const char* kDefinitions =
    "D@AVSP_SUMMARY@1@0@0@805080F0@0@x@summary bit\n"
    "D@AVSP_CAUSE@2@805080F0@0@00001000@63@x@cause bit\n";

struct AnalyserHost {
  Stage stage;
  EventFixture event;

  AnalyserHost() {
    stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
    stage.writeSealedTable(kFruTablePath, "fruKR:R:KR3 card:aux:\n");
    RegisterDump eif{{{0x805080F0, {msbBit(0)}}}};
    event.addInfo().addDump("EIF", eif);
    stage.writeEventArchive(kLogDirectory, event);
    stage.writeFile(kSummaryPath, summaryLine(summaryLineFor(event.name, "ERROR_CORE(03)")));
    stage.makeDirectory("/var/opt/orv/tmp", 0700);
  }

  // A script installed at `path` inside the stage.
  void script(const std::string& path, const std::string& body) const {
    stage.writeFile(path, "#!/bin/sh\n" + body, 0755);
  }

  RunResult analyse(std::vector<std::pair<std::string, std::string>> binds = {}) const {
    return run(stage, {kAnalysisPath, "12"},
               {.extraEnvironment = {"TMPDIR=/var/opt/orv/tmp", "KRLOG_DEBUG_STATE=1"},
                .timeout = std::chrono::seconds(30),
                .binds = std::move(binds)});
  }
};

TEST(AnalyserOnFullDisk, GivesTheResultItGivesWithRoomToSpare) {
  SKIP_WITHOUT_SMALL_DISKS();
  AnalyserHost host;
  const RunResult expected = host.analyse();
  ASSERT_EQ(expected.status, 0) << expected;
  SmallDisk disk(host.stage.root() / "small-disk", 1);
  ASSERT_TRUE(disk.mounted()) << std::strerror(errno);
  ASSERT_FALSE(disk.putFile("fill", std::string(2 * kPage, 'x')));  // the disk is full

  const RunResult r = host.analyse({{disk.folder().string(), "/var/opt/orv/tmp"}});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(disk.names(), std::vector<std::string>{"fill"});
}

TEST(AnalyserOverFailingTar, ATarKilledPartWayEndsTheRunWithoutAResult) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  AnalyserHost host;
  const std::string stem = host.event.name.stem();
  // Lists the folder and the table of the EIF dump, then dies.
  host.script("/opt/fake/tar", "echo '" + stem + "/'\necho '" + stem + "/EIF.tbl'\nkill -KILL $$\n");

  RunResult r = host.analyse({{host.stage.hostPath("/opt/fake/tar").string(), "/usr/bin/tar"}});
  EXPECT_EQ(r.signal, 0) << r;
  EXPECT_FALSE(r.timedOut) << r;
  // A listing cut short says nothing about what the archive holds.
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_NE(r.err.find("Error : Log data file cannot be read: " + std::string(kLogDirectory) + "/" +
                       host.event.name.archiveFileName()),
            std::string::npos)
      << r;
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(stateFact(r, "errorBits"), "<missing>") << r;
  EXPECT_TRUE(fs::is_empty(host.stage.hostPath("/var/opt/orv/tmp"))) << r;
}

TEST(AnalyserOverFailingTar, GarbageFromTarIsReadAsANameListAndNothingMore) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  AnalyserHost host;
  const std::string stem = host.event.name.stem();
  // A megabyte of binary noise with NUL bytes and overlong lines, the pair of
  // the EIF dump among it, and nothing unpacked.
  host.script("/opt/fake/tar",
              "printf '" + stem + "/EIF.tbl\\n\\377\\000\\001" + stem + "/EIF.dat\\n'\n"
              "head -c 1048576 /dev/zero | tr '\\000' '\\377'\n"
              "printf '\\n" + stem + "/EIF.dat\\n" + stem + "/EIF.tbl\\n'\n");

  RunResult r = host.analyse({{host.stage.hostPath("/opt/fake/tar").string(), "/usr/bin/tar"}});
  EXPECT_EQ(r.signal, 0) << r;
  EXPECT_FALSE(r.timedOut) << r;
  EXPECT_EQ(r.status, 0) << r;
  // The listing is taken as tar gave it: EIF.tbl twice, EIF.dat once.
  EXPECT_EQ(stateFact(r, "memberFlags"), "0100000000100000000") << r;
  EXPECT_NE(r.err.find("state: dumpNames EIF EIF\n"), std::string::npos) << r;
}

TEST(AnalyserOverPartialReader, AReaderThatPrintsNoWholeLineEndsTheRun) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  AnalyserHost host;
  // Half a definition line, no newline, then the reader dies.
  host.script(kReaderPath, "printf 'D@AVSP_SUMMARY@1@0'\nkill -KILL $$\n");

  RunResult r = host.analyse();
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_NE(r.err.find("Error : Program file open error.\n"), std::string::npos) << r;
}

TEST(AnalyserOverPartialReader, LinesCutShortAreNotTakenAsDefinitions) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  AnalyserHost host;
  // One whole line, then a line cut before its eighth field.
  host.script(kReaderPath,
              "printf 'D@AVSP_SUMMARY@1@0@0@805080F0@0@x@summary bit\\nD@AVSP_CAUSE@2@805080F0@0'\n"
              "exit 3\n");

  RunResult r = host.analyse();
  EXPECT_EQ(r.signal, 0) << r;
  EXPECT_EQ(stateFact(r, "definitions"), "1") << r;
}

TEST(AnalyserOverVanishingTable, ATableGoneBetweenTheCheckAndTheReadEndsTheRun) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  AnalyserHost host;
  // The analyser has proven the table readable; it is gone before the reader
  // opens it.
  const std::string realReader = "/opt/orv/kr3/real_reader";
  fs::copy_file(host.stage.hostPath(kReaderPath), host.stage.hostPath(realReader));
  host.script(kReaderPath, std::string("rm -f ") + kDefinitionTablePath + "\nexec " + realReader + " \"$@\"\n");

  RunResult r = host.analyse();
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_NE(r.err.find("Error : Program file open error.\n"), std::string::npos) << r;
}

}  // namespace
}  // namespace krlog::testbench
