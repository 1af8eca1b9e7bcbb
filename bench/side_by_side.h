#pragma once

// Times a program's run against the floor of its input with both one after the
// other in every iteration, so that both see the machine in the same state
// (its speed drifts by a quarter from minute to minute on a shared virtual
// machine). Counters: the mean of each in milliseconds, the ratio of the summed
// times, and the median, 90th percentile, lowest and highest of the
// per-iteration ratios (the tail shows what a median hides). With
// KRLOG_BENCH_PAIRS set, every pair is also listed on standard error in the
// order it ran.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace krlog::bench {

// `floor()` reads the input the least any reader must; `measured()` does the
// work and returns false (after reporting why) when it failed.
template <typename Floor, typename Measured>
void timeSideBySide(benchmark::State& state, const std::string& measuredName, Floor floor, Measured measured) {
  double floorTotal = 0;
  double measuredTotal = 0;
  std::vector<double> ratios;
  const bool listPairs = std::getenv("KRLOG_BENCH_PAIRS") != nullptr;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor();
    const auto floorEnd = std::chrono::steady_clock::now();
    if (!measured()) break;
    const auto measuredEnd = std::chrono::steady_clock::now();
    const double floorSpent = std::chrono::duration<double>(floorEnd - start).count();
    const double measuredSpent = std::chrono::duration<double>(measuredEnd - floorEnd).count();
    floorTotal += floorSpent;
    measuredTotal += measuredSpent;
    ratios.push_back(measuredSpent / floorSpent);
    if (listPairs) {
      std::fprintf(stderr, "pair %zu: floor %.1f ms, %s %.1f ms, ratio %.2f\n", ratios.size(), floorSpent * 1000,
                   measuredName.c_str(), measuredSpent * 1000, ratios.back());
    }
  }
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const auto runs = static_cast<double>(ratios.size());
  state.counters["floorMs"] = floorTotal * 1000 / runs;
  state.counters[measuredName + "Ms"] = measuredTotal * 1000 / runs;
  state.counters["ratio"] = measuredTotal / floorTotal;
  state.counters["medianRatio"] = ratios[ratios.size() / 2];
  // The smallest ratio that at least nine in ten pairs do not exceed.
  state.counters["p90Ratio"] = ratios[(ratios.size() * 9 + 9) / 10 - 1];
  state.counters["lowestRatio"] = ratios.front();
  state.counters["highestRatio"] = ratios.back();
}

}  // namespace krlog::bench
