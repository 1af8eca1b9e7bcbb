// Event archives whose names hold characters that mean something on `tar`'s
// command line: backslashes (escapes), "*", "?", "[" and "]" (patterns), "-"
// (an option, where it begins a word) and blanks. Sample log 12 (ERR_CORE 03)
// is packed under each such name, as the archive's file name and as the
// folder of its members, and analysed end to end: the result must be the one
// the plain name gives, with the core failure note that only its dumps give.
// (Every member path begins with the archive's "KR", so a leading "-" of a
// whole path is left to the unit tests of the member runs.)

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.h"
#include "tests/sample_installation.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"

namespace krlog::testbench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlainStem = "KR1_261201101530_00012_ERR_CORE_03";
constexpr const char* kCoreNote = "         CORE03 Scalar Processor failure\n";

// A field that names nothing: the analyser takes the category from the fourth
// and fifth fields and the error code from the sixth, so a field between the
// error code and the archive's closing two characters changes only the name.
std::string stemWithField(const std::string& field) { return std::string(kPlainStem) + "_" + field + "_03"; }

// Long enough that each member's path passes the 100 bytes of a tar header:
// the archive then holds long-name entries, which the pass leaves to `tar`,
// one run for each member the analysis reads.
const std::string kLongField(64, 'L');

// Sample log 12 on a staged host with the sample tables; each archive written
// replaces the one before.
class SampleLog12 {
 public:
  SampleLog12() {
    for (const char* table : {kDefinitionTablePath, kFruTablePath}) {
      const std::string name = fs::path(table).filename();
      stage_.writeSealedTable(table, readText(kSourceDir / "samples" / "tables" / name));
    }
    stage_.makeDirectory(kLogDirectory);
    // The sample log directory, built on the host; log 12's members are
    // unpacked from it, once.
    const fs::path logs = fs::path(scratch_.path()) / "logs";
    detail::runOnHost({"/bin/bash", (kSourceDir / "samples" / "make_sample_logs.sh").string(), logs.string()});
    fs::create_directory(fs::path(scratch_.path()) / "plain");
    detail::runOnHost({"/usr/bin/tar", "-xjf", (logs / (std::string(kPlainStem) + ".tbz2")).string(), "-C",
                       (fs::path(scratch_.path()) / "plain").string()});
    std::istringstream summary(detail::readHostFile(logs / "log_summary"));
    for (std::string line; std::getline(summary, line);) {
      if (line.starts_with("261201-101530 00012 ")) stage_.writeFile(kSummaryPath, line + "\n");
    }
  }

  // Packs log 12's members into <stem>.tbz2 below a folder named `stem`, both
  // names as they are.
  void packAs(const std::string& stem) {
    if (!archivePath_.empty()) stage_.remove(archivePath_);
    krlog::testing::TempFolder packing("krlog-names-");
    fs::copy(fs::path(scratch_.path()) / "plain" / kPlainStem, fs::path(packing.path()) / stem, fs::copy_options::recursive);
    archivePath_ = std::string(kLogDirectory) + "/" + stem + ".tbz2";
    detail::runOnHost({"/usr/bin/tar", "--format=gnu", "--sort=name", "--no-unquote", "-C", packing.path(),
                       "-cjf", stage_.hostPath(archivePath_).string(), "--", stem});
  }

  RunResult analyse(std::vector<std::string> environment = {}) const {
    return run(stage_, {kAnalysisPath, "12"}, {.extraEnvironment = std::move(environment)});
  }

 private:
  krlog::testing::TempFolder scratch_{"krlog-sample12-"};
  Stage stage_;
  std::string archivePath_;
};

struct OddField {
  const char* what;
  std::string field;
};

const OddField kOddFields[] = {
    {"a plain field", "CORE"},
    {"a backslash before a letter without meaning", "CO\\RE"},
    {"a backslash escape (tab)", "CO\\tRE"},
    {"an octal backslash escape", "CO\\101RE"},
    {"a double backslash", "CO\\\\RE"},
    {"backslashes on both sides of a field separator", "ERR\\\\_CO\\RE"},
    {"a star", "C*RE"},
    {"a question mark", "C?RE"},
    {"an opening bracket", "C[RE"},
    {"a closing bracket", "C]RE"},
    {"a bracket pair", "[C]ORE"},
    {"a dash that begins a field", "-CORE"},
    {"a blank", "CO RE"},
    {"a newline", "CO\nRE"},
};

// How the analyser comes to read the members.
struct Shape {
  const char* what;
  bool longName;
  std::vector<std::string> environment;
};

const Shape kShapes[] = {
    {"a short name: kept by the listing pass unless the listing escapes it", false, {}},
    {"read by a tar run per member", true, {}},
    // A site's TAR_OPTIONS comes before the analyser's own options.
    {"read by a tar run per member, TAR_OPTIONS turning patterns on", true, {"TAR_OPTIONS=--wildcards"}},
};

TEST(AnalyserMemberNames, OddArchiveNamesGiveThePlainNamesResult) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  SampleLog12 host;
  host.packAs(kPlainStem);
  const RunResult plain = host.analyse();
  ASSERT_EQ(plain.status, 0) << plain;
  ASSERT_NE(plain.out.find(kCoreNote), std::string::npos) << plain;
  EXPECT_EQ(plain.out, readText(kSourceDir / "tests" / "report_golden" / "00012.console"));

  for (const Shape& shape : kShapes) {
    for (const OddField& odd : kOddFields) {
      const std::string stem = stemWithField(shape.longName ? odd.field + "_" + kLongField : odd.field);
      SCOPED_TRACE(std::string(shape.what) + ", " + odd.what + ": " + stem);
      if (shape.longName) {
        ASSERT_GT(stem.size() + std::string_view("/EIF.tbl").size(), 100u);
      }
      host.packAs(stem);
      const RunResult r = host.analyse(shape.environment);
      EXPECT_EQ(r.status, plain.status) << r;
      EXPECT_EQ(r.out, plain.out);
      EXPECT_EQ(r.err, plain.err);
    }
  }
}

// Odd characters in the category words change the category, and with it the
// title and the blame; what is read from the archive stays the plain name's.
TEST(AnalyserMemberNames, OddCategoryWordsReadThePlainNamesMembers) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  SampleLog12 host;
  const std::vector<std::string> state = {"KRLOG_DEBUG_STATE=1"};
  host.packAs(kPlainStem);
  const RunResult plain = host.analyse(state);
  ASSERT_EQ(plain.status, 0) << plain;

  const std::pair<std::string, std::string> cases[] = {
      {"KR1_261201101530_00012_ERR\\\\_CO\\RE_03", "ERR\\\\_CO\\RE"},
      {"KR1_261201101530_00012_ERR\\t_CORE_03", "ERR\\t_CORE"},
      {"KR1_261201101530_00012_E[R]R_C*R?_03", "E[R]R_C*R?"},
  };
  for (const auto& [stem, category] : cases) {
    SCOPED_TRACE(stem);
    host.packAs(stem);
    const RunResult r = host.analyse(state);
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(stateFact(r, "category"), category);
    for (const char* key : {"memberFlags", "dumpNames", "errorBits", "boardName", "boardSerial", "busId"}) {
      EXPECT_EQ(stateFact(r, key), stateFact(plain, key)) << key;
    }
    EXPECT_NE(r.out.find(std::string(kCoreNote) + "          EIA30A.5 "), std::string::npos) << r;
  }
}

}  // namespace
}  // namespace krlog::testbench
