// The analyser as root on a bad day: archives built to fill a disk or the
// memory, a temporary folder that cannot be written, FIFOs and devices where
// files belong, no system log, an output nobody reads, and signals part way
// through a run. Every run ends by itself, writes nothing to disk, and either
// gives the result the archive's content gives or says why it cannot.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporary = "/var/opt/orv/tmp";
constexpr const char* kMark = "/var/opt/orv/started";
constexpr const char* kCutNotice =
    "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed.";

constexpr const char* kDefinitions =
    "D@AVSP_SUMMARY@1@0@0@805080F0@0@x@summary bit\n"
    "D@AVSP_CAUSE@2@805080F0@0@00001000@63@x@cause bit\n";

// A host with sealed tables and one event (log 00012); `extra` members are
// packed into its archive beside the EIF dump and INFO.txt.
struct Host {
  Stage stage;
  EventFixture event;

  explicit Host(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
    stage.writeSealedTable(kFruTablePath, "fruKR:R:KR3 card:aux:\n");
    stage.makeDirectory(kTemporary, 0700);
    event.addInfo().addDump("EIF", RegisterDump{{{0x805080F0, {msbBit(0)}}}});
    for (const auto& [name, content] : extra) event.add(name, content);
    stage.writeEventArchive(kLogDirectory, event);
    stage.writeFile(kSummaryPath, summaryLine(summaryLineFor(event.name, "ERROR_CORE(03)")));
  }

  std::string archivePath() const { return std::string(kLogDirectory) + "/" + event.name.archiveFileName(); }

  RunResult analyse(std::vector<std::string> arguments = {"12"}, RunOptions options = {}) const {
    arguments.insert(arguments.begin(), kAnalysisPath);
    options.extraEnvironment.push_back(std::string("TMPDIR=") + kTemporary);
    if (options.timeout == std::chrono::seconds(60)) options.timeout = std::chrono::seconds(30);
    return run(stage, arguments, options);
  }

  // A script installed inside the stage, for binding over a system program.
  std::string script(const std::string& path, const std::string& body) const {
    stage.writeFile(path, "#!/bin/sh\n" + body, 0755);
    return stage.hostPath(path).string();
  }
};

// ---------------------------------------------------------------------------
// Disk: the archive is read in one pass and nothing of it is written.

TEST(AnalyserDisk, AnArchiveThatExpandsHugelyWritesNothing) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const Host plain;
  const RunResult expected = plain.analyse();
  ASSERT_EQ(expected.status, 0) << expected;

  // 64 MiB of zeros packs into a few hundred bytes.
  const Host bomb({{"padding.bin", std::string(64 << 20, '\0')}});
  ASSERT_LT(fs::file_size(bomb.stage.hostPath(bomb.archivePath())), 4096u);
  const RunResult r = bomb.analyse();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, expected.out);
  EXPECT_TRUE(fs::is_empty(bomb.stage.hostPath(kTemporary)));
}

TEST(AnalyserDisk, TheTemporaryFolderPlaysNoPart) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const Host host;
  const RunResult expected = host.analyse();
  ASSERT_EQ(expected.status, 0) << expected;
  host.stage.writeFile("/var/opt/orv/a-file", "x");
  host.stage.makeDirectory("/var/opt/orv/read-only", 0500);
  for (const char* folder : {"/var/opt/orv/missing", "/var/opt/orv/a-file", "/var/opt/orv/read-only", ""}) {
    SCOPED_TRACE(folder);
    const RunResult r = run(host.stage, {kAnalysisPath, "12"}, {.extraEnvironment = {std::string("TMPDIR=") + folder}});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, expected.out);
  }
}

// ---------------------------------------------------------------------------
// Memory: the ErrorBitList keeps the design's 262144 bits and says it was cut.

TEST(AnalyserErrorBits, AListBeyondItsCapacityIsCutWithANotice) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  // Every bit of 256 Ki registers (kept in memory by the pass), and of 2 Mi
  // registers (beyond what a pass keeps: read with a tar run of its own).
  for (std::int32_t registers : {1 << 18, 1 << 21}) {
    SCOPED_TRACE(registers);
    const std::string data(static_cast<std::size_t>(registers) * 8, '\xFF');
    const Host host({{"CMNDP_AT1.tbl", encodeTable(1, {{0x2000, registers * 8}})}, {"CMNDP_AT1.dat", data}});
    const RunResult r = host.analyse({"12"}, {.extraEnvironment = {"KRLOG_DEBUG_STATE=1"}});
    EXPECT_EQ(r.status, 0) << r;
    const std::string bits = stateFact(r, "errorBits");
    EXPECT_EQ(bits.substr(0, bits.find(' ')), "262144");
    EXPECT_NE(r.out.find(std::string("         ") + kCutNotice + "\n"), std::string::npos) << r.out.substr(0, 2000);

    const RunResult logged = host.analyse({"12", "-syslog"}, {.captureSyslog = true});
    EXPECT_EQ(logged.status, 0) << logged;
    const std::vector<std::string> texts = logged.syslogTexts();
    const std::string expected = std::string("LOG_NO.00012: KR0: ") + kCutNotice;
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << logged.syslog.size();
  }
}

TEST(AnalyserErrorBits, AListWithinItsCapacityHasNoNotice) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const Host host;
  const RunResult r = host.analyse();
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out.find("Notice:"), std::string::npos) << r;
}

// ---------------------------------------------------------------------------
// Dead ends: what is not a regular file is refused at once.

struct DeadEnd {
  const char* name;
  const char* path;  // made a FIFO, or a link to /dev/zero
  bool fifo;
  std::string message;
};

class AnalyserDeadEnd : public ::testing::TestWithParam<DeadEnd> {};

TEST_P(AnalyserDeadEnd, IsRefusedWithTheFilesOpenError) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const DeadEnd& c = GetParam();
  const Host host;
  const std::string path = std::string(c.path) == "archive" ? host.archivePath() : c.path;
  host.stage.remove(path);
  const fs::path onHost = host.stage.hostPath(path);
  if (c.fifo) {
    ASSERT_EQ(::mkfifo(onHost.c_str(), 0644), 0);
  } else {
    fs::create_symlink("/dev/zero", onHost);
  }
  const RunResult r = host.analyse({"12"}, {.timeout = std::chrono::seconds(20)});
  EXPECT_FALSE(r.timedOut) << r;
  EXPECT_EQ(r.status, 1) << r;
  const std::string message = c.message == "archive" ? "Error : Log data file cannot be read: " + path : c.message;
  EXPECT_NE(r.err.find(message), std::string::npos) << r;
}

INSTANTIATE_TEST_SUITE_P(
    , AnalyserDeadEnd,
    ::testing::Values(
        DeadEnd{"SummaryFifo", kSummaryPath, true, "Error : Not found log summary file in the log directory.\n"},
        DeadEnd{"SummaryZeroDevice", kSummaryPath, false, "Error : Not found log summary file in the log directory.\n"},
        DeadEnd{"ArchiveFifo", "archive", true, "archive"},
        DeadEnd{"ArchiveZeroDevice", "archive", false, "archive"},
        DeadEnd{"DefinitionTableFifo", kDefinitionTablePath, true, "Error : Program file open error.\n"},
        DeadEnd{"FruTableFifo", kFruTablePath, true, "Error : Program file open error.\n"},
        DeadEnd{"FruTableZeroDevice", kFruTablePath, false, "Error : Program file open error.\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Output nobody takes: no system log, standard output that cannot be written.

TEST(AnalyserLostOutput, NoSystemLogEndsTheRunWithStatusOne) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const Host host;
  // A regular file, and a socket nobody listens on, where the log should be.
  host.stage.writeFile("/var/opt/orv/not-a-socket", "");
  const fs::path deadSocket = host.stage.hostPath("/var/opt/orv/dead-socket");
  {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", deadSocket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  for (const fs::path& stand : {host.stage.hostPath("/var/opt/orv/not-a-socket"), deadSocket}) {
    SCOPED_TRACE(stand);
    const RunResult r =
        host.analyse({"12", "-syslog"}, {.captureSyslog = true, .binds = {{stand.string(), "/dev/log"}}});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, "Error : system log unavailable: /dev/log\n") << r;
    EXPECT_EQ(r.out, "");
  }
  const RunResult working = host.analyse({"12", "-syslog"}, {.captureSyslog = true});
  EXPECT_EQ(working.status, 0) << working;
  EXPECT_FALSE(working.syslog.empty());
}

TEST(AnalyserLostOutput, StandardOutputThatCannotBeWrittenEndsWithStatusOne) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const Host host;
  const std::string analyse = std::string(kAnalysisPath) + " 12";
  const std::string error = "Error : cannot write the result to standard output\n";
  const std::pair<const char*, std::string> cases[] = {
      {"full device", "exec " + analyse + " >/dev/full"},
      {"closed descriptor", "exec " + analyse + " >&-"},
      // The reader has gone a good while before anything is written.
      {"closed pipe", "{ sleep 0.3; " + analyse + "; echo \"status $?\" >&2; } | true"},
  };
  for (const auto& [name, command] : cases) {
    SCOPED_TRACE(name);
    const RunResult r = run(host.stage, {"/bin/sh", "-c", command},
                            {.extraEnvironment = {std::string("TMPDIR=") + kTemporary}});
    EXPECT_NE(r.err.find(error), std::string::npos) << r;
    if (std::string(name) == "closed pipe") {
      EXPECT_NE(r.err.find("status 1\n"), std::string::npos) << r;
    } else {
      EXPECT_EQ(r.status, 1) << r;
    }
  }
}

// ---------------------------------------------------------------------------
// Signals: the programs the analyser started go with it.

// Whether process `pid` has ended (gone, or a zombie nobody reaped yet),
// waiting up to five seconds for it.
bool endsSoon(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, command, state;
    if (!(stat >> pidText >> command >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class AnalyserSignalled : public ::testing::TestWithParam<int> {};

TEST_P(AnalyserSignalled, DiesOfTheSignalAndTakesItsChildrenAlong) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const int signal = GetParam();
  const Host host;
  // A decompressor that says it has started (the mark appears whole, by a
  // rename), then hangs.
  const std::string fake = host.script(
      "/opt/fake/bzip2", std::string("echo $$ > ") + kMark + ".new\nmv " + kMark + ".new " + kMark + "\nexec sleep 60\n");
  const RunResult r = host.analyse(
      {"12"}, {.binds = {{fake, "/usr/bin/bzip2"}},
               .signalDuringRun = RunOptions::SignalDuringRun{signal, host.stage.hostPath(kMark).string()}});
  EXPECT_FALSE(r.timedOut) << r;
  EXPECT_EQ(r.signal, signal) << r;
  EXPECT_EQ(r.out, "");
  std::ifstream mark(host.stage.hostPath(kMark));
  pid_t child = 0;
  ASSERT_TRUE(mark >> child);
  EXPECT_TRUE(endsSoon(child)) << "the decompressor " << child << " outlived the analyser";
  EXPECT_TRUE(fs::is_empty(host.stage.hostPath(kTemporary)));
}

INSTANTIATE_TEST_SUITE_P(, AnalyserSignalled, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

}  // namespace
}  // namespace krlog::testbench
