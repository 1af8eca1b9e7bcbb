// The report stage's own work at the scale of a large event, beside the floor
// of its input: one pass over the FRU table text.
//
//   build/bench/report_bench --benchmark_min_time=2
//
// Fixture: a FRU table of 6000 rows (one per fault code of the event, core
// notes among them, and 1000 rows no code names), a fault code list of 5000
// root-cause codes and the card code, 60000 distinct error bits, ErrorCode
// "ff". The table text is handed over as the reader program would print it;
// the program's own start and the pipe are left out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/core/error_bit.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/json_renderer.h"
#include "analysis/report/renderer.h"
#include "analysis/report/report.h"

namespace krlog::analysis {
namespace {

constexpr int kCodes = 5000;
constexpr int kUnnamedRows = 1000;
constexpr int kErrorBits = 60000;

char coreDigit(int core) { return static_cast<char>(core < 10 ? '0' + core : 'A' + (core - 10)); }

std::string codeOf(int i) {
  char code[17];
  std::snprintf(code, sizeof code, "V%cSP%04XZ%d", coreDigit(i % 18), i, i % 256);
  return code;
}

void appendRecord(std::vector<std::uint8_t>& list, const std::string& code, int percent) {
  list.insert(list.end(), {0, 0, static_cast<std::uint8_t>(percent >> 8), static_cast<std::uint8_t>(percent)});
  std::string field = code;
  field.resize(16, '\0');
  list.insert(list.end(), field.begin(), field.end());
}

struct Fixture {
  std::string fruText;
  std::vector<std::uint8_t> faultCodes;
  ErrorBitList errorBits;
  ReportInput input;

  Fixture() {
    fruText = "# large FRU table\n";
    for (int i = 0; i < kCodes; ++i) {
      const int core = i % 18;
      const std::string note = i % 7 == 0 ? std::string("EIA") + coreDigit(core) + "0A.5 core note"
                               : i % 11 == 0 ? "not_disp_note"
                                             : "ordinary note of unit " + std::to_string(i);
      fruText += codeOf(i) + ":1:unit:aux:" + note + "\n";
    }
    for (int i = 0; i < kUnnamedRows; ++i) fruText += "VNONE" + std::to_string(i) + ":1:u:a:never named\n";

    faultCodes.insert(faultCodes.end(), {0, 0, static_cast<std::uint8_t>(kCodes >> 8), static_cast<std::uint8_t>(kCodes)});
    for (int i = 0; i < kCodes; ++i) appendRecord(faultCodes, codeOf(i), 0);
    faultCodes.insert(faultCodes.end(), {0, 0, 0, 1});
    appendRecord(faultCodes, "fruKR", 100);

    for (int i = 0; i < kErrorBits; ++i) {
      errorBits.push_back({0x80400000u + static_cast<std::uint32_t>(i / 64) * 8, static_cast<std::uint8_t>(i % 64)});
    }

    input.event.eventStamp = "261216080419";
    input.event.logNumber = "00042";
    input.event.cardNumber = "0";
    input.event.category = "ERR_CORE";
    input.event.errorCode = "ff";
    input.event.status = "ST=0000";
    input.event.dumpsRead = true;
    input.event.causeFound = true;
    input.event.primaryCodeCount = kCodes;
    input.event.errorBits = errorBits;
    input.faultCodes = faultCodes;
    input.faultCodeCount = kCodes + 1;
  }
};

const Fixture& fixture() {
  static const Fixture instance;
  return instance;
}

// The floor: one pass over the table text, as any reader of it must make.
void BM_FruTextFloor(benchmark::State& run) {
  const std::string& text = fixture().fruText;
  for (auto _ : run) {
    benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
  }
}
BENCHMARK(BM_FruTextFloor)->Unit(benchmark::kMillisecond);

// Parsing the table, then the report stage: resolving every fault code, the
// flags, the share and the notes, and the console renderer's lines.
void BM_ReportStage(benchmark::State& run) {
  const Fixture& f = fixture();
  ConsoleRenderer renderer;
  for (auto _ : run) {
    const FruTable table = parseFruText(f.fruText);
    benchmark::DoNotOptimize(renderer.report(buildReport(f.input, table)));
  }
}
BENCHMARK(BM_ReportStage)->Unit(benchmark::kMillisecond);

// The same stage with the JSON document of --json in place of the console's
// lines.
void BM_ReportStageJson(benchmark::State& run) {
  const Fixture& f = fixture();
  for (auto _ : run) {
    const FruTable table = parseFruText(f.fruText);
    JsonRenderer renderer;
    renderer.report(buildReport(f.input, table));
    benchmark::DoNotOptimize(renderer.finish(0));
  }
}
BENCHMARK(BM_ReportStageJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krlog::analysis

BENCHMARK_MAIN();
