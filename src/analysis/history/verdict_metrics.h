#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

// What the history's metrics are made from, as the store reads it.
struct VerdictMetricsInput {
  std::vector<VerdictTally> tallies;  // the current verdicts, counted
  std::vector<Verdict> blames;        // each card's newest verdict that blames a unit
  std::optional<ScanRecord> lastScan;
  std::int64_t runSeconds = 0;        // when the metrics are written
};

// The history in the text format of the node exporter's text-file collector
// (docs/fleet.md lists the families): per card and serial number the events
// analysed to a result by category and the failed ones by error kind
// (counters; the two add up to the card's events, as in the history's
// summary), the
// time of the newest event, the share of each unit that the newest verdict
// with a blame names, and the time of that verdict's event; then the last
// scan's end and whether it completed, and the time of this run. Event times
// are read in the host's local time; one that names no real time leaves its
// sample out. Label values are cut as common/metrics_text.h says, and values
// that read alike once cut share one series. Never throws on a stored
// document, whatever its bytes.
std::string verdictMetrics(const VerdictMetricsInput& input);

}  // namespace krlog::analysis
