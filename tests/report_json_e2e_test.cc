// krlog_analysis --json on the bundled sample installation: every sample
// event's document is valid against docs/schemas/krlog_analysis.schema.json and
// says what the console result of the same event says (heading, the card's
// row and the host's share, every note line), what the run acquired (the
// test build's account of its state) and what the sealed tables hold. Failed
// runs give one document with the error, and the console's message on
// standard error as before.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/sample_installation.h"

namespace krlog::testbench {
namespace {

using nlohmann::json;

const std::filesystem::path kGoldenDir = kSourceDir / "tests" / "report_golden";
const std::filesystem::path kSchemaPath = kSourceDir / "docs" / "schemas/krlog_analysis.schema.json";
const std::filesystem::path kSchemaChecker = kSourceDir / "tests" / "check_json_schema.py";
constexpr const char* kDocumentFolder = "/var/opt/orv/kr3/json-documents";

// The sample events: those whose console result the sample tests compare.
std::vector<std::string> sampleLogs() {
  std::vector<std::string> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    if (entry.path().extension() == ".console") numbers.push_back(entry.path().stem().string());
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Validates `document` against the schema with the Debian Python's
// jsonschema; the checker's complaints, or "" when it is valid.
std::string schemaViolations(const std::string& name, const std::string& document) {
  const std::string path = std::string(kDocumentFolder) + "/" + name + ".json";
  sampleStage().writeFile(path, document);
  try {
    detail::runOnHost({"/usr/bin/python3", kSchemaChecker.string(), kSchemaPath.string(),
                       sampleStage().hostPath(path).string()});
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

// What the console result shows, taken apart.
struct ConsoleResult {
  std::string time, logNumber, cardNumber, title;
  std::vector<std::vector<std::string>> rows;  // code, percent, name, serial, bus id (trimmed)
  std::vector<std::string> noteLines;          // without indent and empty lines
};

ConsoleResult parseConsole(const std::string& out) {
  ConsoleResult result;
  const std::vector<std::string> all = lines(out);
  // "time  log number  KR<card> <title>"
  std::istringstream heading(all.empty() ? "" : all[0]);
  std::string card, title;
  heading >> result.time >> result.logNumber >> card;
  std::getline(heading, title);
  if (!card.starts_with("KR") || !title.starts_with(" ")) {
    ADD_FAILURE() << "no heading in:\n" << out;
    return result;
  }
  result.cardNumber = card.substr(2);
  result.title = title.substr(1);
  std::size_t i = 1;
  while (i < all.size() && all[i] != std::string(80, '-') && all[i] != "    Note:") ++i;
  if (i < all.size() && all[i] != "    Note:") {
    for (++i; i < all.size() && !all[i].empty(); ++i) {
      const std::string row = all[i] + std::string(96, ' ');
      result.rows.push_back({trimmed(row.substr(4, 17)), trimmed(row.substr(21, 8)), trimmed(row.substr(29, 28)),
                             trimmed(row.substr(57, 13)), trimmed(row.substr(70, 26))});
    }
  }
  while (i < all.size() && all[i] != "    Note:") ++i;
  for (++i; i < all.size(); ++i) {
    if (!trimmed(all[i]).empty()) result.noteLines.push_back(trimmed(all[i]));
  }
  return result;
}

// The lines the console shows for the document's notes, in order.
std::vector<std::string> noteLinesOf(const json& notes) {
  std::vector<std::string> shown;
  for (const json& note : notes) {
    const std::string kind = note.at("kind");
    if (kind == "sensorAlert") {
      for (const char* key : {"logData", "alertKind", "sensorTitle", "value"}) {
        if (!note.at(key).get<std::string>().empty()) shown.push_back(note.at(key));
      }
      for (const json& rail : note.at("railAlerts")) shown.push_back(rail);
    } else if (kind == "initStep") {
      shown.push_back(trimmed(note.at("text").get<std::string>() + "  " + note.at("detail").get<std::string>()));
    } else {
      shown.push_back(note.at("text"));
      if (kind == "unitFailure" || kind == "correctableError") shown.push_back(note.at("detail"));
    }
  }
  return shown;
}

// The sealed tables' source rows: "code:x:name:aux:note" and
// "ATT0@name@case@upper@upperBit@address@bit@kind@description".
std::vector<std::vector<std::string>> tableRows(const std::string& file, char separator) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines(readText(kSourceDir / "samples" / "tables" / file))) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

class SampleEventAsJson : public testing::TestWithParam<std::string> {};

TEST_P(SampleEventAsJson, IsValidAndSaysWhatTheConsoleSays) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult console = run(sampleStage(), {kAnalysisPath, GetParam()});
  ASSERT_EQ(console.status, 0) << console;
  const RunResult r = run(sampleStage(), {kAnalysisPath, GetParam(), "--json"});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "") << r;
  EXPECT_EQ(schemaViolations(GetParam(), r.out), "");
  const json doc = json::parse(r.out);
  const ConsoleResult shown = parseConsole(console.out);

  EXPECT_EQ(doc.at("schemaVersion"), 1);
  EXPECT_EQ(doc.at("logNumber"), shown.logNumber);
  EXPECT_EQ(doc.at("logNumber"), GetParam());
  EXPECT_EQ(doc.at("card").at("number"), shown.cardNumber);
  EXPECT_EQ(doc.at("event").at("time"), shown.time);
  EXPECT_EQ(doc.at("event").at("titles").at("console"), shown.title);
  EXPECT_EQ(noteLinesOf(doc.at("notes")), shown.noteLines) << r.out;

  if (!doc.contains("suspects")) {  // the short result of an event an earlier log tells
    EXPECT_EQ(doc.at("event").at("status"), "ST=0002");
    EXPECT_TRUE(shown.rows.empty()) << console;
    return;
  }
  const json& suspects = doc.at("suspects");
  const json& host = suspects.at("host");
  ASSERT_EQ(shown.rows.size(), suspects.at("units").size() + (host.is_null() ? 0 : 1)) << console;
  for (std::size_t i = 0; i < suspects.at("units").size(); ++i) {
    const json& unit = suspects.at("units")[i];
    EXPECT_EQ(shown.rows[i], (std::vector<std::string>{unit.at("unit"), std::to_string(unit.at("percent").get<int>()),
                                                       unit.at("name"), unit.at("serialNumber"), unit.at("busId")}));
  }
  if (!host.is_null()) {
    EXPECT_EQ(shown.rows.back()[0], host.at("unit"));
    EXPECT_EQ(shown.rows.back()[1], std::to_string(host.at("percent").get<int>()));
    EXPECT_EQ(shown.rows.back()[2], host.at("name"));
  }

  // What the run acquired, from the test build's account of its state.
  const RunResult state = run(sampleStage(), {kAnalysisPath, GetParam()}, {.extraEnvironment = {"KRLOG_DEBUG_STATE=1"}});
  EXPECT_EQ(doc.at("card").at("boardName"), stateFact(state, "boardName"));
  EXPECT_EQ(doc.at("card").at("serialNumber"), stateFact(state, "boardSerial"));
  EXPECT_EQ(doc.at("card").at("busId"), stateFact(state, "busId"));
  EXPECT_EQ(doc.at("event").at("category"), stateFact(state, "category"));
  EXPECT_EQ(doc.at("event").at("errorCode"), stateFact(state, "errorCode"));
  EXPECT_EQ(doc.at("event").at("status"), stateFact(state, "status"));
  const std::string errorBits = stateFact(state, "errorBits");
  EXPECT_EQ(std::to_string(doc.at("errorBitCount").get<std::size_t>()), errorBits.substr(0, errorBits.find(' ')));

  // Each root cause is a definition whose bit the event set.
  const auto definitions = tableRows("def_ATT0.txt", '@');
  for (const json& cause : doc.at("rootCauses")) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%s", cause.at("address").get<std::string>().c_str());
    const std::vector<std::string> expected = {
        "ATT0", cause.at("bitName"), std::to_string(cause.at("caseNumber").get<int>()), address,
        std::to_string(cause.at("bit").get<int>()), cause.at("description")};
    EXPECT_TRUE(std::any_of(definitions.begin(), definitions.end(), [&expected](const std::vector<std::string>& row) {
      return row.size() == 9 && row[0] == expected[0] && row[1] == expected[1] && row[2] == expected[2] &&
             row[5] == expected[3] && row[6] == expected[4] && row[8] == expected[5];
    })) << cause.dump();
    EXPECT_NE(errorBits.find(" " + cause.at("address").get<std::string>() + ":" +
                             std::to_string(cause.at("bit").get<int>())),
              std::string::npos)
        << cause.dump() << "\n" << errorBits;
  }

  // The card's code closes the fault codes; each unit note's code is among
  // them, with the FRU table's note for that code.
  const std::vector<std::string> codes = doc.at("faultCodes");
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), "fruKR");
  const auto fruRows = tableRows("kr_eif.tbl", ':');
  for (const json& note : doc.at("notes")) {
    if (note.at("kind") != "unitFailure" && note.at("kind") != "correctableError") continue;
    EXPECT_NE(std::find(codes.begin(), codes.end(), note.at("unit")), codes.end()) << note.dump();
    const auto row = std::find_if(fruRows.begin(), fruRows.end(), [&note](const std::vector<std::string>& fields) {
      return !fields.empty() && fields[0] == note.at("unit");
    });
    ASSERT_NE(row, fruRows.end()) << note.dump();
    EXPECT_EQ(row->back(), note.at("detail"));
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEventAsJson, testing::ValuesIn(sampleLogs()),
                         [](const testing::TestParamInfo<std::string>& param) { return "Log" + param.param; });

// The option may stand anywhere, in either spelling, also with a log folder.
TEST(AnalysisJson, OptionMayStandAnywhere) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const RunResult reference = run(sampleStage(), {kAnalysisPath, "12", "--json"});
  ASSERT_EQ(reference.status, 0) << reference;
  const std::vector<std::vector<std::string>> commandLines = {
      {kAnalysisPath, "--json", "12"},
      {kAnalysisPath, "-j", "00012"},
      {kAnalysisPath, "12", kLogDirectory, "-j"},
      {kAnalysisPath, "12", "--json", kLogDirectory, "--json"},
  };
  for (const auto& argv : commandLines) {
    const RunResult r = run(sampleStage(), argv);
    EXPECT_EQ(r.status, 0) << argv[1] << "\n" << r;
    EXPECT_EQ(r.out, reference.out) << argv[1] << "\n" << r;
    EXPECT_EQ(r.err, "") << argv[1] << "\n" << r;
  }
}

// A failed run: one document with the error on standard output, valid
// against the schema; standard error and the exit status as without --json.
TEST(AnalysisJson, FailedRunGivesOneDocumentWithTheError) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // the console's; --json is added at the end
    std::string kind;
    bool logNumberKnown;
  };
  const Case cases[] = {
      {"missing event", {"99"}, "logNumberMissing", true},
      {"no arguments", {}, "wrongArguments", false},
      {"three arguments", {"12", kLogDirectory, "x"}, "wrongArguments", false},
      {"no log summary in the folder", {"12", "/var/opt/orv/kr3"}, "summaryFileMissing", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {kAnalysisPath};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const RunResult console = run(sampleStage(), argv);
    argv.push_back("--json");
    const RunResult r = run(sampleStage(), argv);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r;
    EXPECT_EQ(r.err, console.err) << c.name;
    ASSERT_EQ(console.err.back(), '\n') << c.name;
    EXPECT_EQ(schemaViolations("failed", r.out), "") << c.name;
    const json doc = json::parse(r.out);
    const json expected = {{"kind", c.kind}, {"text", console.err.substr(0, console.err.size() - 1)}, {"exitStatus", 1}};
    EXPECT_EQ(doc.at("error"), expected) << c.name << "\n" << r.out;
    EXPECT_EQ(doc.contains("logNumber"), c.logNumberKnown) << c.name << "\n" << r.out;
    EXPECT_FALSE(doc.contains("notes")) << c.name;
  }
}

// JSON and the system log exclude each other: refused at once with the usage
// message, nothing sent to the system log.
TEST(AnalysisJson, RefusedTogetherWithTheSystemLog) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
           {kAnalysisPath, "12", "-syslog", "--json"}, {kAnalysisPath, "-j", "-syslog", "12"}}) {
    const RunResult r = run(sampleStage(), argv, {.captureSyslog = true});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.syslog.empty()) << r;
    EXPECT_TRUE(r.err.starts_with("Error : Wrong arguments.\n")) << r;
    EXPECT_EQ(schemaViolations("refused", r.out), "");
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc.at("error").at("kind"), "wrongArguments") << r.out;
    EXPECT_EQ(doc.at("error").at("text"), r.err.substr(0, r.err.size() - 1)) << r.out;
  }
}

}  // namespace
}  // namespace krlog::testbench
