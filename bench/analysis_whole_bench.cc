// The whole analysis, krlog_analysis run at its installed path on a large
// event, beside the floor of its input: decompressing the event archive once
// and reading both sealed tables once.
//
//   build/bench/analysis_whole_bench
//   build/bench/analysis_whole_bench --benchmark_filter=SideBySide  # the ratios (median, p90), interleaved
//   taskset -c 0,1 build/bench/analysis_whole_bench --benchmark_filter=SideBySide  # on two processors
//   (SideBySideCatReader: the reader program replaced by `cat` of the plain table, so that only the
//   analyser's own work is timed against the same floor)
//   build/bench/analysis_whole_bench --benchmark_filter=WholeAnalysis  # sizes and peak memory (peakMiB)
//   KRLOG_BENCH_PAIRS=1 build/bench/analysis_whole_bench --benchmark_filter=SideBySide  # lists every pair
//   KRLOG_BENCH_REPORT=/tmp/report.txt build/bench/analysis_whole_bench  # keeps the last report
//   KRLOG_BENCH_SHELL='perf stat /opt/orv/kr3/kdm/analysis/bin/krlog_analysis 12 >/dev/null'
//       build/bench/analysis_whole_bench  # runs a command in the staged root instead
//
// Needs root and mount namespaces (the programs run at their fixed paths in a
// staged root); without them it says why and measures nothing.
//
// Fixture (made once, in a staged root): a 262144-line definition table whose
// trees hang under every top-level summary bit that ErrorCode "ff" selects
// (every entry has four children, filled breadth first, about six levels
// deep), with bits set along random branches, tens of thousands in all; an
// event archive (bzip2) whose EIF dump holds those bits and whose eight other
// dumps hold 1 MiB of registers each with 30000 set bits no definition names;
// a FRU table with one row for each fault code the event yields plus 1000 rows
// no code names; a log summary of 100000 lines. Both tables are sealed and go
// through the real reader program.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/acquisition/definition_table.h"
#include "analysis/core/fault_code_list.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/derivation.h"
#include "analysis/faultcode/selection_rules.h"
#include "bench/side_by_side.h"
#include "tests/testbench/testbench.h"

extern char** environ;

namespace krlog::analysis {
namespace {

namespace tb = krlog::testbench;

constexpr std::size_t kDefinitionLines = 262144;
constexpr int kFanOut = 4;
constexpr std::size_t kNoiseRegisters = (1 << 20) / 8;
constexpr std::size_t kNoiseBitsPerDump = 30000;
constexpr int kUnnamedFruRows = 1000;
constexpr std::size_t kSummaryLines = 100000;
const char* const kLeafNames[] = {"EIA30ALU", "EICL3XY", "CMSBE3ABCDEFGH", "EIG5AB",
                                  "ENVERR_FAN", "EIAHRXY", "EICB4", "UNKNOWN"};

struct Bit {
  std::uint32_t address;
  std::uint8_t bit;  // counted from the most significant end
};

struct Definitions {
  std::string text;
  std::vector<Bit> setBits;
};

// Every selected summary bit is the root of a tree; leaves carry names that
// the code rules know, so most root causes yield a code.
Definitions makeDefinitions() {
  std::vector<Bit> own;
  std::vector<Bit> upper;
  for (const SelectionRule& rule : SelectionRuleTable) {
    for (std::uint8_t bit = 0; bit < 64; ++bit) {
      if (rule.holdsBit(bit)) {
        own.push_back({rule.address, bit});
        upper.push_back({0x80500000, 0});
      }
    }
  }
  const std::size_t topLevel = own.size();
  for (std::size_t parent = 0; own.size() < kDefinitionLines; ++parent) {
    for (int k = 0; k < kFanOut && own.size() < kDefinitionLines; ++k) {
      const std::size_t i = own.size();
      own.push_back({static_cast<std::uint32_t>(0xA0000000 + (i / 64) * 8), static_cast<std::uint8_t>(i % 64)});
      upper.push_back(own[parent]);
    }
  }

  Definitions definitions;
  std::mt19937 random(42);
  std::vector<char> set(own.size(), 0);
  char line[256];
  for (std::size_t i = 0, parent = 0, k = 0; i < own.size(); ++i) {
    const bool parentSet = i < topLevel || set[parent];
    if (i >= topLevel && ++k == kFanOut) k = 0, ++parent;
    const unsigned chance = i < topLevel ? 500 : parentSet ? 600 : 20;
    set[i] = random() % 1000 < chance;
    if (set[i]) definitions.setBits.push_back(own[i]);
    const bool leaf = topLevel + i * kFanOut >= own.size();
    // Half the leaves are core blocks with a name of their own, so the codes
    // (and the units the FRU table names) run into the thousands.
    char name[32];
    std::snprintf(name, sizeof name, "EIA%zu0U%05zX", i % 10, i);
    const char* leafName = i % 2 == 0 ? name : kLeafNames[i % 8];
    std::snprintf(line, sizeof line, "ATT0@%s@%zu@0x%08X@%u@0x%08X@%u@UE@error bit %zu of the card\n",
                  leaf ? leafName : "EIA3", i % 256, upper[i].address, upper[i].bit, own[i].address, own[i].bit, i);
    definitions.text += line;
  }
  return definitions;
}

// The codes the analyser's own derivation makes of these bits, so that the FRU
// table names the units of the event.
std::vector<FaultCodeRecord> deriveCodes(const Definitions& definitions, std::size_t& rootCauses) {
  DefinitionTable table;
  std::FILE* stream = fmemopen(const_cast<char*>(definitions.text.data()), definitions.text.size(), "r");
  if (stream == nullptr) std::abort();
  readDefinitionTable(stream, table);
  std::fclose(stream);
  ErrorBitList errorBits;
  for (const Bit& bit : definitions.setBits) errorBits.push_back({bit.address, bit.bit});
  StageResult<FaultCodeResult> derived = deriveFaultCodes({table, errorBits, "ff"}, DefinitionIndex(table));
  if (!derived.ok()) std::abort();
  rootCauses = derived.value().rootCauses.size();
  return readFaultCodes(derived.value().faultCodeCount, derived.value().faultCodes);
}

// The set bits as register blocks: consecutive registers share a block.
tb::RegisterDump dumpOf(const std::vector<Bit>& bits) {
  std::map<std::uint32_t, std::uint64_t> registers;
  for (const Bit& bit : bits) registers[bit.address] |= tb::msbBit(bit.bit);
  registers.emplace(0x805080F0, 0);
  tb::RegisterDump dump;
  for (const auto& [address, value] : registers) {
    tb::RegisterBlock* last = dump.blocks.empty() ? nullptr : &dump.blocks.back();
    if (last != nullptr && last->start + 8 * last->values.size() == address) {
      last->values.push_back(value);
    } else {
      dump.blocks.push_back({address, {value}});
    }
  }
  return dump;
}

// 1 MiB of registers with set bits at random places no definition names.
tb::RegisterDump noiseDump(std::uint32_t start, std::mt19937& random) {
  tb::RegisterBlock block{start, std::vector<std::uint64_t>(kNoiseRegisters, 0)};
  for (std::size_t bit = 0; bit < kNoiseBitsPerDump; ++bit) {
    block.values[random() % kNoiseRegisters] |= std::uint64_t{1} << (random() % 64);
  }
  return tb::RegisterDump{{block}};
}

// A log summary of kSummaryLines lines, one for every log number: the
// event's own line where its number falls, the others for earlier events.
std::string logSummary(const tb::SummaryLine& eventLine) {
  std::string summary;
  for (std::size_t number = 0; number < kSummaryLines; ++number) {
    tb::SummaryLine line = eventLine;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05zu", number);
    if (line.logNumber != digits) {
      line.logNumber = digits;
      line.eventTime = "261101-" + std::string(digits + 1) + "00";
      line.eventName = "ERROR_CORE(03)";
    }
    summary += tb::summaryLine(line);
  }
  return summary;
}

// Where the cat reader finds the tables' plain text, inside the staged root.
constexpr const char* kPlainTables = "/var/opt/orv/kr3/plain-tables";

struct Fixture {
  tb::Stage stage;
  std::string archive;  // host paths
  std::string definitionTable;
  std::string fruTable;
  std::size_t setBits = 0;
  std::size_t rootCauses = 0;
  std::size_t codes = 0;
  std::size_t fruRows = 0;

  // A reader program that only prints the plain table, as `cat` does, and
  // the plain tables it prints.
  std::string catReader;

  Fixture() {
    const Definitions definitions = makeDefinitions();
    setBits = definitions.setBits.size();
    std::set<std::string> named;
    std::string fru = "# FRU table of a large event\n";
    for (const FaultCodeRecord& record : deriveCodes(definitions, rootCauses)) {
      ++codes;
      // The card's own row comes from its card information, not the table.
      if (record.code == "fruKR" || !named.insert(record.code).second) continue;
      fru += record.code + ":1:unit " + std::to_string(named.size()) + ":aux:note of unit " +
             std::to_string(named.size()) + "\n";
    }
    for (int i = 0; i < kUnnamedFruRows; ++i) fru += "VNONE" + std::to_string(i) + ":1:u:a:never named\n";
    fruRows = named.size() + kUnnamedFruRows;

    stage.writeSealedTable(tb::kDefinitionTablePath, definitions.text);
    stage.writeSealedTable(tb::kFruTablePath, fru);
    tb::EventFixture event;
    event.name.category = "ERR_CORE";
    event.name.errorCode = "ff";
    event.addDump("EIF", dumpOf(definitions.setBits));
    std::mt19937 random(12345);
    for (std::size_t kind = 1; kind < tb::kDumpKinds.size(); ++kind) {
      event.addDump(tb::kDumpKinds[kind], noiseDump(0xB0000000u + static_cast<std::uint32_t>(kind) * 0x01000000u, random));
    }
    event.addInfo();
    archive = stage.hostPath(stage.writeEventArchive(tb::kLogDirectory, event)).string();
    stage.writeFile(tb::kSummaryPath, logSummary(tb::summaryLineFor(event.name, "ERROR_CORE(ff)")));
    definitionTable = stage.hostPath(tb::kDefinitionTablePath).string();
    fruTable = stage.hostPath(tb::kFruTablePath).string();
    stage.writeFile(std::string(kPlainTables) + "/def_ATT0.txt", definitions.text);
    stage.writeFile(std::string(kPlainTables) + "/kr_eif.tbl", fru);
    stage.writeFile(std::string(kPlainTables) + "/reader", "#!/bin/sh\nexec cat " + std::string(kPlainTables) +
                                                               "/\"${3##*/}\"\n", 0755);
    catReader = stage.hostPath(std::string(kPlainTables) + "/reader").string();
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Runs a program found through the PATH with its standard output sent to
// /dev/null, and waits for it.
void runQuietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(child, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
}

// Writes the last report to the file KRLOG_BENCH_REPORT names, if any, to
// look at what the runs printed.
void keepReport(const std::string& report) {
  const char* path = std::getenv("KRLOG_BENCH_REPORT");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  std::fwrite(report.data(), 1, report.size(), file);
  std::fclose(file);
}

// Mean wall time per iteration of the last run of each, for the ratio.
double floorSeconds = 0;
double wholeSeconds = 0;
double namespaceSeconds = 0;

double secondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / static_cast<double>(state.iterations());
}

// One `tar -xjf` of the archive and one `cat` of both tables.
void readInputOnce(const Fixture& input) {
  runQuietly({"tar", "-xjf", input.archive, "-O"});
  runQuietly({"cat", input.definitionTable, input.fruTable});
}

// One `tar -xjf` of the archive and one `cat` of both plain tables: the
// input of a run whose reader is `cat`.
void readPlainInputOnce(const Fixture& input) {
  runQuietly({"tar", "-xjf", input.archive, "-O"});
  runQuietly({"cat", input.stage.hostPath(std::string(kPlainTables) + "/def_ATT0.txt").string(),
              input.stage.hostPath(std::string(kPlainTables) + "/kr_eif.tbl").string()});
}

enum class Reader { sealed, cat };

// One run of the analyser on the event, through the real reader program or
// through `cat` of the plain tables in its place.
tb::RunResult analyseOnce(const Fixture& input, Reader reader = Reader::sealed) {
  tb::RunOptions options;
  options.timeout = std::chrono::seconds(600);
  if (reader == Reader::cat) options.binds = {{input.catReader, tb::kReaderPath}};
  return tb::run(input.stage, {tb::kAnalysisPath, "12"}, options);
}

// The analyser's peak resident memory in one more run, as /usr/bin/time
// reports it (KiB on the last line of standard error); 0 when unknown.
double peakMebibytes(const Fixture& input) {
  const tb::RunResult result = tb::run(input.stage, {"/usr/bin/time", "-f", "%M", tb::kAnalysisPath, "12"});
  const std::size_t lastLine = result.err.find_last_of('\n', result.err.size() - 2);
  const std::string kibibytes = result.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
  return result.status == 0 ? std::strtod(kibibytes.c_str(), nullptr) / 1024 : 0;
}

void BM_InputFloor(benchmark::State& state) {
  Fixture& input = fixture();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) readInputOnce(input);
  floorSeconds = secondsPerIteration(start, state);
}

// The whole run: the reader program for both tables, the archive, the fault
// codes, the FRU table and the console report.
void BM_WholeAnalysis(benchmark::State& state) {
  Fixture& input = fixture();
  tb::RunResult result;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    result = analyseOnce(input);
    if (result.status != 0) {
      state.SkipWithError(("krlog_analysis failed: " + result.err).c_str());
      break;
    }
  }
  wholeSeconds = secondsPerIteration(start, state);
  state.counters["setBits"] = static_cast<double>(input.setBits);
  state.counters["rootCauses"] = static_cast<double>(input.rootCauses);
  state.counters["faultCodes"] = static_cast<double>(input.codes);
  state.counters["distinctCodes"] = static_cast<double>(input.fruRows - kUnnamedFruRows);
  state.counters["fruRows"] = static_cast<double>(input.fruRows);
  state.counters["outputLines"] = static_cast<double>(std::count(result.out.begin(), result.out.end(), '\n'));
  state.counters["peakMiB"] = peakMebibytes(input);
  keepReport(result.out);
}

// The floor and the whole run one after the other in every iteration: the
// ratio the whole analysis is held to.
void BM_SideBySide(benchmark::State& state) {
  Fixture& input = fixture();
  bench::timeSideBySide(state, "whole", [&input] { readInputOnce(input); },
                        [&input, &state] {
                          const tb::RunResult result = analyseOnce(input);
                          if (result.status == 0) return true;
                          state.SkipWithError(("krlog_analysis failed: " + result.err).c_str());
                          return false;
                        });
}

// The same with the reader program replaced by `cat` of the plain tables:
// the analyser's own work beside its input.
void BM_SideBySideCatReader(benchmark::State& state) {
  Fixture& input = fixture();
  bench::timeSideBySide(state, "whole", [&input] { readPlainInputOnce(input); },
                        [&input, &state] {
                          const tb::RunResult result = analyseOnce(input, Reader::cat);
                          if (result.status == 0) return true;
                          state.SkipWithError(("krlog_analysis failed: " + result.err).c_str());
                          return false;
                        });
}

// The reader program alone on the sealed definition table, the largest input
// the analyser reads through it.
void BM_ReaderDefinitionTable(benchmark::State& state) {
  Fixture& input = fixture();
  // The table's text goes to /dev/null, as with `cat`, so the bench's capture
  // of standard output is not counted.
  char command[256];
  std::snprintf(command, sizeof command, "%s 0x%08X %s %s >/dev/null", tb::kReaderPath, tb::kTableIntegrityId,
                tb::kTableTag, tb::kDefinitionTablePath);
  for (auto _ : state) {
    const tb::RunResult result = tb::run(input.stage, {"/bin/sh", "-c", command});
    if (result.status != 0) state.SkipWithError(("krlog_analysis_sub failed: " + result.err).c_str());
  }
}

// What the bench itself adds to each run: a private mount namespace over the
// staged root and a program that does nothing.
void BM_NamespaceOverhead(benchmark::State& state) {
  Fixture& input = fixture();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) tb::run(input.stage, {"/bin/true"});
  namespaceSeconds = secondsPerIteration(start, state);
}

// Runs `command` with /bin/sh in the staged root instead of the benchmarks,
// to profile or time the programs on the fixture; prints what it printed.
int runInsideStage(const char* command) {
  tb::RunOptions options;
  options.timeout = std::chrono::seconds(3600);
  const tb::RunResult result = tb::run(fixture().stage, {"/bin/sh", "-c", command}, options);
  std::cout << result.out << result.err;
  return result.status;
}

BENCHMARK(BM_InputFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_SideBySideCatReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_ReaderDefinitionTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NamespaceOverhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace krlog::analysis

int main(int argc, char** argv) {
  using namespace krlog::analysis;
  if (const std::string why = krlog::testbench::namespaceUnavailableReason(); !why.empty()) {
    std::cout << "analysis_whole_bench: skipped, end-to-end runs are not possible here: " << why << "\n";
    return 0;
  }
  if (const char* command = std::getenv("KRLOG_BENCH_SHELL")) return runInsideStage(command);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (floorSeconds > 0 && wholeSeconds > 0) {
    std::printf("whole analysis / input floor: %.2f (%.0f ms / %.0f ms; namespace and staging %.0f ms a run)\n",
                wholeSeconds / floorSeconds, wholeSeconds * 1000, floorSeconds * 1000, namespaceSeconds * 1000);
  }
  return 0;
}
