// Cost of one krlog_ecc_record run on an MCU event with a 1 MiB register dump,
// beside the floor of any such run: starting a process (`true`) and reading
// the dump once (`cat` of both dump files to /dev/null).
//
// The recorder needs the group "kradmin"; the benchmark runs in a private
// mount namespace with a group file that has it, so it needs root.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/little_endian.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kEventName = "KR0_261216080421_00012_CRCT_MCU_53";
constexpr std::uint32_t kDumpStart = 0x80540000;
constexpr std::size_t kDumpWords = (1u << 20) / 8;  // 1 MiB of register values

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string littleEndian(std::uint64_t value, std::size_t bytes) {
  std::string out;
  krlog::appendLittleEndian(out, value, bytes);
  return out;
}

// A log directory with one MCU event: one block of 1 MiB holding controller
// 3's channel 2 with an error of the second kind, the rest zero.
struct BenchLog {
  fs::path root;
  fs::path event;
  std::string error;

  BenchLog() {
    char pattern[] = "/tmp/ecc_record_bench.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    root = pattern;
    event = root / "log" / kEventName;
    fs::create_directories(event);
    writeFile(event / "INFO.txt", "KR Board Name : BOARDA\nKR Board S/N : 1234\nKR Chip S/N : CHIP0001\n");

    std::vector<std::uint64_t> words(kDumpWords, 0);
    auto set = [&words](std::uint32_t address, std::uint64_t value) { words[(address - kDumpStart) / 8] = value; };
    set(0x805574A0, 0x4000000000000000);
    set(0x805574E8, 0xB0B1B2B3125A5B5C);
    set(0x805574F8, 0xE0E1E2E3E4E5E6E7);
    set(0x80557530, 0xF0F1F2F3F4F5F6F7);
    set(0x80557578, 0x9C00000000000000);
    std::string data;
    data.reserve(kDumpWords * 8);
    for (std::uint64_t word : words) data += littleEndian(word, 8);
    writeFile(event / "MCU_AT1.tbl", littleEndian(1, 4) + littleEndian(kDumpStart, 4) + littleEndian(data.size(), 4));
    writeFile(event / "MCU_AT1.dat", data);

    // A private view of /etc/group with the group the ECC log directories get.
    writeFile(root / "group", "root:x:0:\nkradmin:x:4242:\n");
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount((root / "group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
      error = "needs root and mount namespaces";
    }
  }
  ~BenchLog() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

BenchLog& benchLog() {
  static BenchLog log;
  return log;
}

// Runs argv with standard output and error on /dev/null; returns the exit status.
int runQuietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// CPU time (user + system) of all waited-for children so far, in milliseconds.
double childCpuMilliseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall time is what the benchmark measures; the children's CPU time per
// iteration is reported beside it, steadier on a shared machine.
void reportChildCpu(benchmark::State& state, double startMilliseconds) {
  if (state.iterations() > 0) {
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - startMilliseconds) / static_cast<double>(state.iterations());
  }
}

void BM_RecorderMcuEvent1MiB(benchmark::State& state) {
  BenchLog& log = benchLog();
  if (!log.error.empty()) return state.SkipWithError(log.error.c_str());
  const std::vector<std::string> argv{KRLOG_RECORDER_PATH, (log.root / "log").string(), kEventName};
  const double start = childCpuMilliseconds();
  for (auto _ : state) {
    if (runQuietly(argv) != 0) return state.SkipWithError("the recorder failed");
  }
  reportChildCpu(state, start);
}

void BM_TrueThenCatOfTheDump(benchmark::State& state) {
  BenchLog& log = benchLog();
  const std::vector<std::string> trueArgv{"/bin/true"};
  const std::vector<std::string> catArgv{"/bin/cat", (log.event / "MCU_AT1.tbl").string(),
                                         (log.event / "MCU_AT1.dat").string()};
  const double start = childCpuMilliseconds();
  for (auto _ : state) {
    if (runQuietly(trueArgv) != 0 || runQuietly(catArgv) != 0) return state.SkipWithError("true or cat failed");
  }
  reportChildCpu(state, start);
}

// Interleaved, so that both see the same load on a shared machine.
BENCHMARK(BM_TrueThenCatOfTheDump)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RecorderMcuEvent1MiB)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
