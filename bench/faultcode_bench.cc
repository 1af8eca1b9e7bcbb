// The whole fault code derivation (selection, cause chaining, code building)
// on large definition tables, with and without building the table's index,
// next to loading the same table's text.
//
//   build/bench/faultcode_bench
//
// The table: every top-level summary bit of every unit (all rows enabled by
// the wildcard ErrorCode "ff"), each the root of a tree in which every entry
// has four children, filled breadth first up to the table size, so the trees
// are about six levels deep. Bits are set along random branches: a top-level
// bit with probability 1/2, a child of a set bit with probability 3/5, any
// other bit with probability 1/50 (tens of thousands of set bits in all).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/acquisition/definition_table.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/derivation.h"
#include "analysis/faultcode/selection_rules.h"

namespace krlog::analysis {
namespace {

constexpr int kFanOut = 4;
const char* const kLeafNames[] = {"EIA30ALU", "EICL3XY", "CMSBE3ABCDEFGH", "EIG5AB",
                                  "ENVERR_FAN", "EIAHRXY", "EICB4", "UNKNOWN"};

struct Bit {
  std::uint32_t address;
  std::uint8_t bit;
};

// The definition table's text, one "@"-separated line per entry, and the set
// bits of the event.
struct Fixture {
  std::string text;
  ErrorBitList errorBits;
};

Fixture makeFixture(std::size_t entries) {
  std::vector<Bit> own;
  std::vector<Bit> upper;
  for (const SelectionRule& rule : SelectionRuleTable) {
    for (std::uint8_t bit = 0; bit < 64 && own.size() < entries; ++bit) {
      if (rule.holdsBit(bit)) {
        own.push_back({rule.address, bit});
        upper.push_back({0x80500000, 0});
      }
    }
  }
  const std::size_t topLevel = own.size();
  for (std::size_t parent = 0; own.size() < entries; ++parent) {
    for (int k = 0; k < kFanOut && own.size() < entries; ++k) {
      const std::size_t i = own.size();
      own.push_back({static_cast<std::uint32_t>(0xA0000000 + (i / 64) * 8),
                     static_cast<std::uint8_t>(i % 64)});
      upper.push_back(own[parent]);
    }
  }

  Fixture fixture;
  std::mt19937 random(42);
  std::vector<char> set(own.size(), 0);
  std::vector<std::size_t> parentOf(own.size(), 0);
  for (std::size_t i = topLevel, parent = 0, k = 0; i < own.size(); ++i) {
    parentOf[i] = parent;
    if (++k == kFanOut) k = 0, ++parent;
  }
  char line[256];
  for (std::size_t i = 0; i < own.size(); ++i) {
    const bool parentSet = i < topLevel || set[parentOf[i]];
    const unsigned chance = i < topLevel ? 500 : parentSet ? 600 : 20;
    set[i] = random() % 1000 < chance;
    if (set[i]) fixture.errorBits.push_back({own[i].address, own[i].bit});
    const bool leaf = topLevel + i * kFanOut >= own.size();
    const char* name = leaf ? kLeafNames[i % 8] : "EIA3";
    std::snprintf(line, sizeof line, "1@%s@%zu@0x%08X@%u@0x%08X@%u@-@error bit %zu of the card\n",
                  name, i % 256, upper[i].address, upper[i].bit, own[i].address, own[i].bit, i);
    fixture.text += line;
  }
  return fixture;
}

// Reads the table text with the analyser's own line parser, from memory: what
// loading the table costs besides running the reader program.
DefinitionTable loadTable(const std::string& text) {
  DefinitionTable table;
  std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (stream == nullptr) std::abort();
  readDefinitionTable(stream, table);
  std::fclose(stream);
  return table;
}

void BM_LoadDefinitionTable(benchmark::State& loop) {
  const Fixture fixture = makeFixture(static_cast<std::size_t>(loop.range(0)));
  for (auto _ : loop) {
    DefinitionTable table = loadTable(fixture.text);
    benchmark::DoNotOptimize(table.size());
  }
  loop.SetItemsProcessed(loop.iterations() * loop.range(0));
}

void countResult(benchmark::State& loop, const Fixture& fixture, const FaultCodeResult& result) {
  loop.counters["setBits"] = static_cast<double>(fixture.errorBits.size());
  loop.counters["selected"] = static_cast<double>(result.selectedEntries.size());
  loop.counters["rootCauses"] = static_cast<double>(result.rootCauses.size());
  loop.counters["faultCodes"] = static_cast<double>(result.faultCodeCount);
  loop.SetItemsProcessed(loop.iterations() * loop.range(0));
}

void BM_DeriveFaultCodes(benchmark::State& loop) {
  const Fixture fixture = makeFixture(static_cast<std::size_t>(loop.range(0)));
  const DefinitionTable definitions = loadTable(fixture.text);
  const DerivationInputs inputs{definitions, fixture.errorBits, "ff"};
  FaultCodeResult result;
  for (auto _ : loop) {
    StageResult<FaultCodeResult> derived = deriveFaultCodes(inputs, DefinitionIndex(definitions));
    if (!derived.ok()) loop.SkipWithError("out of memory");
    if (derived.ok()) result = std::move(derived.value());
  }
  countResult(loop, fixture, result);
}

// The derivation alone: the analyser builds the index beforehand, on the
// thread that loads the table.
void BM_DeriveFromIndex(benchmark::State& loop) {
  const Fixture fixture = makeFixture(static_cast<std::size_t>(loop.range(0)));
  const DefinitionTable definitions = loadTable(fixture.text);
  const DefinitionIndex index(definitions);
  const DerivationInputs inputs{definitions, fixture.errorBits, "ff"};
  FaultCodeResult result;
  for (auto _ : loop) {
    StageResult<FaultCodeResult> derived = deriveFaultCodes(inputs, index);
    if (!derived.ok()) loop.SkipWithError("out of memory");
    if (derived.ok()) result = std::move(derived.value());
  }
  countResult(loop, fixture, result);
}

BENCHMARK(BM_LoadDefinitionTable)->Arg(131072)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveFaultCodes)->Arg(131072)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveFromIndex)->Arg(131072)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krlog::analysis

BENCHMARK_MAIN();
