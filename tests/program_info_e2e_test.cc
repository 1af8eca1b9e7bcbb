// --help and --version of the five programs at their installed paths: the
// answer comes before any file is read (here: no table, no key, no log), and
// a command line that only looks like a request keeps its handling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_version.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

struct Program {
  const char* path;
  const char* name;
  bool shortHelp;
};
constexpr Program kPrograms[] = {
    {kAnalysisPath, "krlog_analysis", true},       {kReaderPath, "krlog_analysis_sub", false},
    {kRecorderPath, "krlog_ecc_record", false},    {kViewerPath, "krlog_ecc_summary", false},
    {kSealToolPath, "krlog_seal", true},
};

class ProgramInfoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    // Nothing the programs could read: no trusted key, no table, no log.
    stage_.remove(kTrustedKeyPath);
  }
  Stage stage_;
};

TEST_F(ProgramInfoRun, EveryProgramAnswersBeforeReadingAnything) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    std::vector<std::string> requests = {"--help"};
    if (program.shortHelp) requests.push_back("-h");
    for (const std::string& request : requests) {
      const RunResult r = run(stage_, {program.path, request, "12"});
      EXPECT_EQ(r.status, 0) << r;
      EXPECT_EQ(r.err, "") << r;
      EXPECT_TRUE(r.out.starts_with("usage: " + std::string(program.name) + " ")) << r;
    }
    const RunResult r = run(stage_, {program.path, "--version"});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(r.out, std::string(program.name) + " (krlog) " KRLOG_PROJECT_VERSION "\n") << r;
  }
}

// Only a first argument of exactly --help, -h (where taken) or --version is a
// request; everything else gets the program's own answer, byte for byte.
TEST_F(ProgramInfoRun, OtherCommandLinesKeepTheirAnswers) {
  stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{kAnalysisPath, "12", "--help"}, 1, "", "Error : Program file open error.\n"},
      {{kAnalysisPath, "--HELP"}, 1, "", "Error : Program file open error.\n"},
      {{kReaderPath, "-h"}, 0, "", ""},
      {{kReaderPath, "--help=x", "BID_FILE"}, 0, "", ""},
      {{kRecorderPath, "-h"}, 1, "", "Error: cannot open file(/var/opt/orv/kr3/kdm/log/-h/INFO.txt)\n"},
      {{kRecorderPath, "/var/opt/orv", "--help"}, 1, "", "Error: cannot open file(/var/opt/orv/--help/INFO.txt)\n"},
      {{kViewerPath, "-h"}, 1, "", "Error: Invalid argument(kr_no:digit(0-7)).\n"},
      {{kViewerPath, "1", "--version"}, 1, "", "Error: Invalid argument(err_type:1-7).\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(stage_, c.argv);
    EXPECT_EQ(r.status, c.status) << c.argv[1] << "\n" << r;
    EXPECT_EQ(r.out, c.out) << c.argv[1] << "\n" << r;
    EXPECT_EQ(r.err, c.err) << c.argv[1] << "\n" << r;
  }
}

}  // namespace
}  // namespace krlog::testbench
