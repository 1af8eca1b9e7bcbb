#pragma once

// End-to-end test bench: runs the built programs at their fixed installation
// paths inside a private mount namespace, over a staged root.
//
//   KRLOG_SKIP_WITHOUT_NAMESPACES();
//   Stage stage;                                   // programs, library, trusted key in place
//   stage.writeSealedTable("/etc/opt/orv/kr3/x.tbl", "a\n");
//   RunResult r = run(stage, {kReaderPath, "0x4B523301", "BID_FILE", "/etc/opt/orv/kr3/x.tbl"});
//   EXPECT_EQ(r.out, "a\n") << r;
//
// See docs/testbench.md.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/testbench/fixtures.h"

namespace krlog::testbench {

// Fixed installation paths, as the programs see them.
inline constexpr const char* kAnalysisPath = "/opt/orv/kr3/kdm/analysis/bin/krlog_analysis";
inline constexpr const char* kReaderPath = "/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub";
inline constexpr const char* kRecorderPath = "/opt/orv/kr3/kdm/bin/krlog_ecc_record";
inline constexpr const char* kViewerPath = "/opt/orv/kr3/kdm/bin/krlog_ecc_summary";
inline constexpr const char* kSealToolPath = "/opt/orv/kr3/kdm/bin/krlog_seal";
inline constexpr const char* kSealLibraryPath = "/opt/orv/kr3/lib/libsealcheck.so.1";
inline constexpr const char* kTrustedKeyPath = "/etc/opt/orv/kr3/sealcheck/trusted_key.pub";
inline constexpr const char* kLogDirectory = "/var/opt/orv/kr3/kdm/log";
inline constexpr const char* kSummaryPath = "/var/opt/orv/kr3/kdm/log/log_summary";
inline constexpr const char* kDefinitionTablePath = "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt";
inline constexpr const char* kFruTablePath = "/etc/opt/orv/kr3/kdm/analysis/analysis_data/kr_eif.tbl";

// Identifier and tag under which the analyser's tables are sealed.
inline constexpr std::uint32_t kTableIntegrityId = 0x4B523301;
inline constexpr const char* kTableTag = "BID_FILE";

// ---------------------------------------------------------------------------
// Seal keys

// A key pair made with the built krlog_seal, once per test process, in a
// temporary folder removed at exit.
struct KeyPair {
  std::filesystem::path secretKey;
  std::filesystem::path publicKey;
};
// The pair whose public key every Stage trusts.
const KeyPair& testKeyPair();
// A second pair that no Stage trusts (for "untrusted signer" cases).
const KeyPair& strangerKeyPair();

// ---------------------------------------------------------------------------
// Staged root

// A temporary folder that stands in for the host's /opt, /etc/opt and /var/opt
// (and, when used, /dev and /etc/group) during run(). Removed with everything
// in it when the Stage is destroyed.
//
// Paths are absolute as the programs see them and must lie below /opt,
// /etc/opt, /var/opt or /dev, or be /etc/group (a staged /etc/group replaces
// the group database during runs). Parent folders are created as needed
// (mode 0755). Failures throw std::runtime_error.
class Stage {
 public:
  // Installs the built programs, libsealcheck.so.1 and the test trusted key at
  // their fixed paths (a program that is not built is left out).
  Stage();
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Where a staged path lies on the host, for checks with std::filesystem/stat.
  std::filesystem::path hostPath(std::string_view absolutePath) const;
  const std::filesystem::path& root() const { return root_; }

  void writeFile(std::string_view absolutePath, std::string_view content, mode_t mode = 0644) const;
  void appendFile(std::string_view absolutePath, std::string_view content) const;
  void makeDirectory(std::string_view absolutePath, mode_t mode = 0755) const;
  void setMode(std::string_view absolutePath, mode_t mode) const;
  void remove(std::string_view absolutePath) const;  // file or whole folder; missing is fine
  bool exists(std::string_view absolutePath) const;
  std::string readFile(std::string_view absolutePath) const;

  // Seals `content` with `key` (the trusted test key by default) and writes
  // the sealed file.
  void writeSealedTable(std::string_view absolutePath, std::string_view content,
                        std::uint32_t identifier = kTableIntegrityId, std::string_view tag = kTableTag,
                        const KeyPair& key = testKeyPair()) const;

  // Packs the event's members under its stem folder with the system tar into
  // `directory`/<stem><suffix>; returns the archive's absolute path.
  // ".tbz2"/".tar.bz2" bzip2, ".tgz"/".tar.gz" gzip, ".txz"/".tar.xz" xz,
  // anything else an uncompressed tar under that name.
  std::string writeEventArchive(std::string_view directory, const EventFixture& event,
                                std::string_view suffix = ".tbz2") const;

  // Writes the event's members unpacked into `logDirectory`/<stem>/, the
  // recorder's input; returns that folder's absolute path.
  std::string writeEventDirectory(std::string_view logDirectory, const EventFixture& event) const;

 private:
  std::filesystem::path root_;
};

// ---------------------------------------------------------------------------
// Running a program

struct RunOptions {
  std::optional<std::string> input;  // standard input; /dev/null when absent
  std::string cwd = "/";             // working folder inside the namespace
  // Stage /dev (null, zero, full, urandom from the host) with a /dev/log
  // socket, and collect the datagrams sent to it.
  bool captureSyslog = false;
  std::vector<std::string> extraEnvironment;  // "NAME=value", added to PATH and LANG
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};  // then the child is killed
  // More bind mounts made after the staged trees, {host path, path inside}: a
  // fake program over a system one, or a small file system the test mounted
  // (in its own mount namespace) over a staged folder. The path inside must
  // exist.
  std::vector<std::pair<std::string, std::string>> binds;
  // When set, this signal is sent to the program (not its children) once the
  // host file `whenFileExists` appears, e.g. written by a fake program it
  // started: a run interrupted part way.
  struct SignalDuringRun {
    int signal;
    std::string whenFileExists;
  };
  std::optional<SignalDuringRun> signalDuringRun;
};

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  int signal = 0;   // terminating signal, 0 when it exited
  bool timedOut = false;
  std::string out;
  std::string err;
  std::vector<std::string> syslog;  // raw datagrams, in arrival order

  // Message texts of the syslog datagrams, header removed.
  std::vector<std::string> syslogTexts() const;
};
// The value of a "state: KEY VALUE" line of a test build's account of the
// analyser's state (KRLOG_DEBUG_STATE): "" for a bare "state: KEY" line,
// "<missing>" when there is no such line.
std::string stateFact(const RunResult& result, const std::string& key);

// Prints status, signal, stdout, stderr and syslog, for failure messages.
std::ostream& operator<<(std::ostream& os, const RunResult& result);

// Runs argv[0] (an absolute path inside the namespace) with argv as its
// arguments, with the environment PATH=/usr/bin:/bin, LANG=C (plus any
// sanitizer options of the test process). Needs root: use
// KRLOG_SKIP_WITHOUT_NAMESPACES() first.
RunResult run(const Stage& stage, const std::vector<std::string>& argv, const RunOptions& options = {});

// One system-log datagram taken apart: "<PRI>Mmm dd hh:mm:ss TAG: TEXT".
struct SyslogRecord {
  int facility = -1;  // as LOG_DAEMON etc. (already shifted)
  int severity = -1;  // as LOG_NOTICE etc.
  std::string tag;    // program name, with "[pid]" when logged with it
  std::string text;
};
// A datagram without a "<NN>" header gives facility and severity -1 and the
// whole datagram as text.
SyslogRecord parseSyslogDatagram(std::string_view datagram);

// Empty when end-to-end runs work here; otherwise why not (not root, no mount
// namespaces).
std::string namespaceUnavailableReason();

}  // namespace krlog::testbench

// Every end-to-end test that cannot run here is skipped with a message that
// begins with these words: scripts/test.sh tells such skips from others by
// them, and fails under CI when there is one.
#define KRLOG_E2E_SKIP_PREFIX "end-to-end test not run: "

// Skips the current test when end-to-end runs are not possible here.
#define KRLOG_SKIP_WITHOUT_NAMESPACES()                                                      \
  do {                                                                                       \
    if (const std::string krlogWhy_ = ::krlog::testbench::namespaceUnavailableReason();      \
        !krlogWhy_.empty())                                                                  \
      GTEST_SKIP() << KRLOG_E2E_SKIP_PREFIX << krlogWhy_;                                    \
  } while (0)
