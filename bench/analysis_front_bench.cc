// The analyser's front half on a large event, beside the floor of its input:
// reading the definition table and decompressing the event archive once.
//
//   build/bench/analysis_front_bench --benchmark_min_time=2
//   build/bench/analysis_front_bench --benchmark_filter=SideBySide  # the ratio, interleaved
//
// Fixture (made once, in a private folder): a 262144-line definition table; an
// event archive (bzip2) with the nine register dumps, each of 1 MiB of
// registers holding 30000 set bits at random places, and INFO.txt; a log
// summary naming the event. The definition table reaches the analyser through
// `cat` here, standing in for the reader program.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/acquisition/definition_table.h"
#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/log_summary.h"
#include "analysis/acquisition/register_dump.h"
#include "analysis/platform/reader_command.h"
#include "bench/side_by_side.h"
#include "common/little_endian.h"
#include "common/testing/temp_folder.h"

extern char** environ;

namespace krlog::analysis {
namespace {

constexpr std::size_t kDefinitionLines = 262144;
constexpr std::size_t kRegistersPerDump = (1 << 20) / 8;
constexpr std::size_t kSetBitsPerDump = 30000;
constexpr const char* kStem = "KR1_261216080419_00012_ERR_CORE_03";
constexpr const char* kDumpKinds[] = {"EIF",     "DGU_T1",  "CMNDP_AT1", "COREDP_AT1", "LLC_AT1",
                                      "MCU_AT1", "VR_AT1",  "LTC_AT1",   "VCC_AT1"};

// Runs a program found through the PATH with its standard output sent to
// `outputPath`, and waits for it.
void runTo(const std::vector<std::string>& arguments, const char* outputPath = nullptr) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputPath != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t child;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(child, nullptr, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

std::string le32(std::uint32_t value) {
  std::string bytes;
  appendLittleEndian(bytes, value, 4);
  return bytes;
}

struct Fixture {
  krlog::testing::TempFolder folder{"krlog_analysis."};
  std::string tablePath = folder.path() + "/def_ATT0.txt";
  std::string archivePath = folder.path() + "/" + kStem + ".tbz2";

  Fixture() {
    std::ofstream table(tablePath);
    for (std::size_t i = 0; i < kDefinitionLines; ++i) {
      table << "D@AVSP_BIT_" << i << "@" << i % 200 << "@0x8050" << i % 4096 << "@" << i % 64
            << "@0x" << std::hex << (0x10000000 + 8 * i) << std::dec << "@" << i % 64
            << "@x@description of error bit " << i << "\n";
    }
    std::mt19937 generator(12345);
    std::string src = folder.path() + "/src/" + kStem;
    runTo({"mkdir", "-p", src});
    for (std::size_t kind = 0; kind < std::size(kDumpKinds); ++kind) {
      std::uint32_t start = 0x80000000u + static_cast<std::uint32_t>(kind) * 0x01000000u;
      std::vector<std::uint64_t> values(kRegistersPerDump, 0);
      for (std::size_t bit = 0; bit < kSetBitsPerDump; ++bit) {
        values[generator() % kRegistersPerDump] |= std::uint64_t{1} << (generator() % 64);
      }
      std::ofstream(src + "/" + kDumpKinds[kind] + ".tbl", std::ios::binary)
          << le32(1) + le32(start) + le32(static_cast<std::uint32_t>(kRegistersPerDump * 8));
      std::ofstream(src + "/" + kDumpKinds[kind] + ".dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(values.data()),
                 static_cast<std::streamsize>(values.size() * 8));
    }
    std::ofstream(src + "/INFO.txt") << "KR Board Name : KR3-BOARD\nKR Board S/N : SN1\n    Bus ID : 3b:00.0\n";
    runTo({"tar", "cjf", archivePath, "-C", folder.path() + "/src", kStem});
    std::ofstream(folder.path() + "/log_summary")
        << "261216_080419 00012 1 ERROR_CORE(03) ST=0000 /elsewhere\n";
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Decompressing the archive once and reading the table: the least any reader
// of this input pays.
void readInputOnce(const Fixture& input) {
  runTo({"tar", "-xjf", input.archivePath, "-O"}, "/dev/null");
  runTo({"cat", input.tablePath}, "/dev/null");
}

void BM_InputFloor(benchmark::State& state) {
  Fixture& input = fixture();
  for (auto _ : state) readInputOnce(input);
}

// loadDefinitions' parse (from `cat`, through the same pipe and stream buffer
// as the reader program's output), the summary lookup with the archive search,
// listing and dumps, and the card information. Returns the number of error
// bits found.
// The archive of log 12 in the fixture's folder, looked up and listed
// through the acquisition's entry points as the run calls them.
std::optional<EventArchive> findEvent(const Fixture& input) {
  const std::vector<std::string> arguments = {"12", input.folder.path()};
  StageResult<EventRequest> request = readCommandLine(arguments);
  if (!request.ok()) return std::nullopt;
  StageResult<LogSummaryEntry> summary = lookUpLogSummary(request.value());
  if (!summary.ok()) return std::nullopt;
  StageResult<EventArchive> archive = findEventArchive(summary.value(), request.value().logNumber);
  if (!archive.ok()) return std::nullopt;
  return std::move(archive.value());
}

// The same event's error bits and card information.
std::optional<std::pair<EventErrorBits, CardInfo>> acquireEvent(const Fixture& input) {
  const std::optional<EventArchive> archive = findEvent(input);
  if (!archive) return std::nullopt;
  return std::pair(readRegisterDumps(*archive), readCardInfo(*archive));
}

std::size_t runFrontHalfOnce(const Fixture& input, benchmark::State& state) {
  DefinitionTable definitions;
  ReaderPipe table({"cat", input.tablePath});
  readDefinitionTable(table.get(), definitions);
  table.close();
  const auto acquired = acquireEvent(input);
  if (!acquired) state.SkipWithError("lookup failed");
  benchmark::DoNotOptimize(definitions.size());
  return acquired ? acquired->first.bits.size() : 0;
}

void runFrontHalf(benchmark::State& state) {
  Fixture& input = fixture();
  std::size_t bits = 0;
  for (auto _ : state) bits = runFrontHalfOnce(input, state);
  state.counters["errorBits"] = static_cast<double>(bits);
}

void BM_FrontHalf(benchmark::State& state) { runFrontHalf(state); }

// The floor and the front half one after the other in every iteration: the
// ratio the front half is held to.
void BM_SideBySide(benchmark::State& state) {
  Fixture& input = fixture();
  bench::timeSideBySide(state, "front", [&input] { readInputOnce(input); },
                        [&input, &state] {
                          runFrontHalfOnce(input, state);
                          return true;
                        });
}

// The parts of the front half alone: the definition table, and the archive
// with its dumps and card information.
void BM_DefinitionTable(benchmark::State& state) {
  Fixture& input = fixture();
  for (auto _ : state) {
    DefinitionTable definitions;
    ReaderPipe table({"cat", input.tablePath});
    readDefinitionTable(table.get(), definitions);
    benchmark::DoNotOptimize(definitions.size());
  }
}

void BM_EventArchive(benchmark::State& state) {
  Fixture& input = fixture();
  for (auto _ : state) {
    const auto acquired = acquireEvent(input);
    benchmark::DoNotOptimize(acquired);
  }
}

// The dumps of an archive already listed, read again from the members the
// listing kept in memory.
void BM_RegisterDumps(benchmark::State& state) {
  const std::optional<EventArchive> archive = findEvent(fixture());
  if (!archive) {
    state.SkipWithError("lookup failed");
    return;
  }
  std::size_t bits = 0;
  for (auto _ : state) bits = readRegisterDumps(*archive).bits.size();
  state.counters["errorBits"] = static_cast<double>(bits);
}

// The same with one `tar` run per member (no private folder can be made).
void BM_FrontHalfPerMemberRuns(benchmark::State& state) {
  const char* saved = std::getenv("TMPDIR");
  std::string previous = saved != nullptr ? saved : "";
  setenv("TMPDIR", "/nonexistent/krlog", 1);
  runFrontHalf(state);
  if (saved != nullptr) {
    setenv("TMPDIR", previous.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

BENCHMARK(BM_InputFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrontHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_DefinitionTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EventArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegisterDumps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrontHalfPerMemberRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace krlog::analysis

BENCHMARK_MAIN();
