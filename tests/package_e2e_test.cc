// The Debian packages, extracted with dpkg-deb -x and staged as the host's
// /opt, /etc/opt and /var/opt: its files lie at the fixed paths, and each
// program runs from its installed path with the packaged signature library.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/testing/temp_folder.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {
namespace fs = std::filesystem;

constexpr const char* kTableText = "fruKR:0:KR card:KR3 board:Replace the KR card.\n";
constexpr const char* kManPages[] = {"krlog_analysis", "krlog_analysis_sub", "krlog_ecc_record",
                                     "krlog_ecc_summary", "krlog_seal"};

// The two packages built by the package_build test (krlog and krlog-seal),
// extracted once per process into one folder.
const fs::path& extractedPackage() {
  static const krlog::testing::TempFolder folder("krlog-package-");
  static const bool extracted = [] {
    std::vector<fs::path> packages;
    for (const fs::directory_entry& entry : fs::directory_iterator(KRLOG_PACKAGE_DIR)) {
      if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    }
    if (packages.size() != 2) throw std::runtime_error("not two packages in " KRLOG_PACKAGE_DIR);
    for (const fs::path& package : packages) {
      detail::runOnHost({"/usr/bin/dpkg-deb", "-x", package.string(), folder.path()});
    }
    return true;
  }();
  static_cast<void>(extracted);
  static const fs::path root(folder.path());
  return root;
}

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode;
}

class PackageEndToEnd : public ::testing::Test {
 protected:
  // Replaces the bench's build-tree files with the package's, then installs
  // the test key as the site's trusted key (the package ships none).
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    for (const char* tree : {"opt", "etc/opt", "var/opt"}) {
      stage_.remove("/" + std::string(tree) + "/orv");
      fs::copy(extractedPackage() / tree, stage_.root() / tree,
               fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
    }
    stage_.writeFile(kTrustedKeyPath, detail::readHostFile(testKeyPair().publicKey));
  }

  Stage stage_;
};

TEST_F(PackageEndToEnd, LaysOutTheInstallation) {
  const fs::path& root = extractedPackage();
  struct Entry {
    std::string path;
    mode_t mode;  // type and permission bits
  };
  std::vector<Entry> expected = {
      {kAnalysisPath, S_IFREG | 0755},
      {kReaderPath, S_IFREG | 0755},
      {kRecorderPath, S_IFREG | 0755},
      {kViewerPath, S_IFREG | 0755},
      {kSealToolPath, S_IFREG | 0755},
      {kSealLibraryPath, S_IFREG | 0644},
      {"/etc/opt/orv/kr3/sealcheck", S_IFDIR | 0755},
      {"/etc/opt/orv/kr3/kdm/analysis/analysis_data", S_IFDIR | 0755},
      {"/etc/opt/orv/kr3/kdm/ecc_thresholds.conf", S_IFREG | 0644},
      {kLogDirectory, S_IFDIR | 0755},
      {"/var/opt/orv/kr3/kdm/analysis", S_IFDIR | 0755},
      {"/usr/share/doc/krlog/copyright", S_IFREG | 0644},
      {"/usr/share/doc/krlog/changelog.gz", S_IFREG | 0644},
      {"/usr/share/doc/krlog-seal/copyright", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-ecc-scan.path", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-ecc-scan.service", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-ecc-scan.timer", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-analysis-scan.path", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-analysis-scan.service", S_IFREG | 0644},
      {"/lib/systemd/system/krlog-analysis-scan.timer", S_IFREG | 0644},
      {"/usr/share/bash-completion/completions/krlog_analysis", S_IFREG | 0644},
      {"/usr/share/bash-completion/completions/krlog_seal", S_IFREG | 0644},
  };
  for (const char* page : kManPages) {
    expected.push_back({"/usr/share/man/man8/" + std::string(page) + ".8.gz", S_IFREG | 0644});
  }
  for (const Entry& entry : expected) {
    EXPECT_EQ(modeOf(root / entry.path.substr(1)), entry.mode) << entry.path << std::oct;
  }
  // The commands on the PATH are links to the fixed paths, which stay the
  // real files.
  const std::pair<std::string, std::string> links[] = {
      {"usr/sbin/krlog_analysis", kAnalysisPath},     {"usr/sbin/krlog_analysis_sub", kReaderPath},
      {"usr/sbin/krlog_ecc_record", kRecorderPath},   {"usr/sbin/krlog_ecc_summary", kViewerPath},
      {"usr/bin/krlog_seal", kSealToolPath},
      {"usr/share/bash-completion/completions/krlog_ecc_record", "krlog_analysis"},
  };
  for (const auto& [link, target] : links) {
    EXPECT_TRUE(S_ISLNK(modeOf(root / link))) << link;
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(root / link, error), target) << link;
  }
  EXPECT_FALSE(fs::exists(root / "opt/orv/kr3/lib/libsealcheck.so")) << "development link shipped";
  // The site supplies the trusted key, the sealed tables and the logs; the
  // analyser's scan makes the history's database.
  for (const char* folder : {"etc/opt/orv/kr3/sealcheck", "etc/opt/orv/kr3/kdm/analysis/analysis_data",
                             "var/opt/orv/kr3/kdm/log", "var/opt/orv/kr3/kdm/analysis"}) {
    EXPECT_TRUE(fs::is_empty(root / folder)) << folder;
  }
}

TEST_F(PackageEndToEnd, ReaderPrintsASealedTableThroughThePackagedLibrary) {
  stage_.writeSealedTable(kFruTablePath, kTableText);
  const std::vector<std::string> argv = {kReaderPath, "0x4B523301", "BID_FILE", kFruTablePath};
  RunResult r = run(stage_, argv);
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, kTableText) << r;

  stage_.writeSealedTable(kFruTablePath, kTableText, kTableIntegrityId, kTableTag, strangerKeyPair());
  r = run(stage_, argv);
  EXPECT_EQ(r.out, "") << r;
  EXPECT_EQ(r.err, "sealcheck: " + std::string(kFruTablePath) + ": sealed with an untrusted key\n") << r;

  // The reader finds the library only at the installation's library path.
  stage_.remove(kSealLibraryPath);
  r = run(stage_, argv);
  EXPECT_NE(r.status, 0) << r;
  EXPECT_NE(r.err.find("libsealcheck.so"), std::string::npos) << r;
}

// The site's first run: make a key pair, trust its public half, seal a table
// into the data folder, verify it and read it back, all from installed paths.
TEST_F(PackageEndToEnd, SealToolSealsATableThatTheReaderTrusts) {
  stage_.remove(kTrustedKeyPath);
  const std::string secretKey = "/var/opt/orv/site/site.sec";
  const std::string plainTable = "/var/opt/orv/site/kr_eif.txt";
  stage_.makeDirectory("/var/opt/orv/site", 0700);
  stage_.writeFile(plainTable, kTableText);

  RunResult r = run(stage_, {kSealToolPath, "keygen", secretKey, kTrustedKeyPath});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(modeOf(stage_.hostPath(secretKey)) & 0777, 0600u);
  r = run(stage_, {kSealToolPath, "seal", secretKey, "0x4B523301", "BID_FILE", plainTable, kFruTablePath});
  ASSERT_EQ(r.status, 0) << r;
  r = run(stage_, {kSealToolPath, "verify", kTrustedKeyPath, "0x4B523301", "BID_FILE", kFruTablePath});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, std::string(kFruTablePath) + ": verified, identifier 0x4B523301, tag BID_FILE, 47 content bytes\n");

  r = run(stage_, {kReaderPath, "0x4B523301", "BID_FILE", kFruTablePath});
  EXPECT_EQ(r.out, kTableText) << r;
}

// A correctable error of MCU0 with every channel quiet: the recorder writes a
// row without error details, and the viewer counts it from the recorder's
// log, given the ECC log folder or from beside the log folder's kdm folder.
TEST_F(PackageEndToEnd, RecorderLogsARowThatTheViewerCounts) {
  stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  EventFixture event;
  event.name.category = "CRCT_MCU";
  event.name.errorCode = "50";
  event.addInfo();
  RegisterDump dump;
  for (std::uint32_t channel = 0; channel < 8; ++channel) {
    dump.blocks.push_back({0x805510A0 + channel * 0x200, {0}});
    dump.blocks.push_back({0x805510C0 + channel * 0x200, {0}});
  }
  event.addDump("MCU_AT1", dump);
  stage_.writeEventDirectory(kLogDirectory, event);

  RunResult r = run(stage_, {kRecorderPath, event.name.stem()});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(stage_.readFile("/var/opt/orv/kr3/kdm/log/ECCLOG/BOARDA_1234_MCU_AT1.csv"),
            "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n"
            "261216080421,KR0,00012,CHIP0001,MCU0,MCUX,00,00000000,0000,00000000,0000000000000000,"
            "0000000000000000,0000,0,0\n");

  const std::string counts = " KR0 Correctable Error [MCU]\n\n ERROR COUNT       =        1\n";
  r = run(stage_, {kViewerPath, "0", "1", "/var/opt/orv/kr3/kdm/log/ECCLOG"});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_TRUE(r.out.starts_with(counts)) << r;
  EXPECT_NE(r.out.find(" ( 1) MCU0  MCUX  00 00000000 0000 |     1     0       0 | 261216_080421 00012"),
            std::string::npos)
      << r;
  RunResult fromDefault = run(stage_, {kViewerPath, "0", "1"}, {.cwd = "/var/opt/orv/kr3/kdm"});
  EXPECT_EQ(fromDefault.status, 0) << fromDefault;
  EXPECT_EQ(fromDefault.out, r.out);
}

// The sample installation: its tables sealed, its log folder built by
// samples/make_sample_logs.sh; the analyser's result for sample log 12 is the
// expected one, on the console and in the system log.
TEST_F(PackageEndToEnd, AnalyserAnalysesASampleEvent) {
  const fs::path samples = fs::path(KRLOG_SOURCE_DIR) / "samples";
  const fs::path golden = fs::path(KRLOG_SOURCE_DIR) / "tests" / "report_golden";
  for (const char* table : {kDefinitionTablePath, kFruTablePath}) {
    stage_.writeSealedTable(table, detail::readHostFile(samples / "tables" / fs::path(table).filename()));
  }
  detail::runOnHost({"/bin/bash", (samples / "make_sample_logs.sh").string(), stage_.hostPath(kLogDirectory).string()});

  RunResult r = run(stage_, {kAnalysisPath, "12"});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(r.out, detail::readHostFile(golden / "00012.console")) << r;

  r = run(stage_, {kAnalysisPath, "12", "-syslog"}, {.captureSyslog = true});
  EXPECT_EQ(r.status, 0) << r;
  std::string messages;
  for (const std::string& text : r.syslogTexts()) messages += text + "\n";
  EXPECT_EQ(messages, detail::readHostFile(golden / "00012.syslog")) << r;
}

// Each program at its installed path answers a call without arguments.
TEST_F(PackageEndToEnd, ProgramsAnswerACallWithoutArguments) {
  // The analyser loads its definition table before it looks at its arguments.
  stage_.writeSealedTable(kDefinitionTablePath, "ATT0@EIA3@4@0x80500300@3@0x80530C80@4@SUM@summary\n");
  struct Case {
    const char* program;
    int status;
    std::string err;  // the beginning of standard error
  };
  const Case cases[] = {
      {kAnalysisPath, 1,
       "Error : Wrong arguments.\n        Please check arguments.\n"
       "        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n"},
      {kReaderPath, 0, ""},
      {kRecorderPath, 1,
       "Error: Cannot found arguments\n"
       "       option: \"Path of log directory (default:/var/opt/orv/kr3/kdm/log)\" \"Name of error log\"\n"},
      {kViewerPath, 1,
       "Error: Cannot found arguments\n"
       "       option: \"KR number\" \"Fault Type\"  \"Path of log directory (default:../kdm/log)\"\n"},
      {kSealToolPath, 2, "krlog_seal: no command given\nusage: krlog_seal keygen SECRET_KEY_FILE PUBLIC_KEY_FILE\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(stage_, {c.program});
    EXPECT_EQ(r.status, c.status) << c.program << "\n" << r;
    EXPECT_TRUE(r.err.starts_with(c.err)) << c.program << "\n" << r;
    EXPECT_EQ(r.out, "") << c.program << "\n" << r;
  }
}

}  // namespace
}  // namespace krlog::testbench
