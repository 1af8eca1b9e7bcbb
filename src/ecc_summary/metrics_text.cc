/*
 * Turns a fleet tally into metrics text in two stages. The first walks every card, fault type and
 * location and gathers one series per distinct label text, adding up errors and keeping the newest
 * time. The second writes the series out family by family: error counts, newest times, then the
 * time of the run. The label text is both the key for merging and the text printed, so two samples
 * of a family cannot carry the same labels.
 */
#include "ecc_summary/metrics_text.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "common/log_time.h"
#include "common/metrics_text.h"

namespace krlog::ecc_summary {

namespace {

// latestSeconds stays empty until a DATE of the series converts to a real time.
struct Series {
  std::string labels;
  std::int64_t errors = 0;
  std::optional<std::int64_t> latestSeconds;
};

// The labels are appended in a fixed order, so equal values give equal text, which collectSeries
// relies on when it looks for an existing series.
std::string seriesLabels(int card, const FaultType& faultType, const std::string& chip, std::string_view location) {
  const LocationParts parts = splitLocation(location);
  std::string labels;
  appendLabel(labels, "card", std::to_string(card));
  appendLabel(labels, "fault_type", faultType.titleTag);
  appendLabel(labels, "chip", chip);
  appendLabel(labels, "unit", parts.unit);
  appendLabel(labels, "block", parts.blk);
  appendLabel(labels, "position", parts.pos);
  appendLabel(labels, "address", parts.adr);
  appendLabel(labels, "syndrome", parts.synd);
  return labels;
}

// Every series, in the order of cards, fault types and locations newest first.
std::vector<Series> collectSeries(const FleetTally& fleet) {
  std::vector<Series> series;
  // Maps a label text to its position in the vector; the vector alone fixes the output order.
  std::unordered_map<std::string, std::size_t> indexOfLabels;
  for (int card = 0; card < kCardCount; ++card) {
    for (const FaultType& faultType : kFaultTypes) {
      const CardTally& tally = fleet.at(card, faultType);
      for (const auto& [location, counts] : tally.locations()) {
        std::string labels = seriesLabels(card, faultType, tally.chip(), location);
        // The map copies the labels as its key, so they can still be moved into the new series
        // below. The size taken here is the index that the series gets when it is pushed.
        const auto [found, isNew] = indexOfLabels.try_emplace(labels, series.size());
        if (isNew) series.push_back(Series{std::move(labels), 0, std::nullopt});
        Series& one = series[found->second];
        one.errors += counts->errorCount;
        const std::optional<LogTime> latest = parseLogTime(counts->latestDate);
        // Tests whether a time exists, not whether it is nonzero. An unreadable DATE skips only
        // the time; its errors are already added.
        if (const auto seconds = latest ? localSeconds(*latest) : std::nullopt) {
          if (!one.latestSeconds || *seconds > *one.latestSeconds) one.latestSeconds = seconds;
        }
      }
    }
  }
  return series;
}

}  // namespace

std::string formatMetrics(const FleetTally& fleet, std::int64_t runSeconds) {
  constexpr std::string_view kErrors = "krlog_ecc_errors_total";
  constexpr std::string_view kLatest = "krlog_ecc_latest_error_timestamp_seconds";
  constexpr std::string_view kRun = "krlog_ecc_run_timestamp_seconds";
  // Gathered once and walked twice, because the format wants all samples of a family together
  // under its head.
  const std::vector<Series> series = collectSeries(fleet);
  std::string out;
  appendFamilyHead(out, kErrors, "counter",
                   "Correctable errors logged at a location of a KR card's current chip, as krlog_ecc_summary "
                   "counts them.");
  for (const Series& one : series) appendSample(out, kErrors, one.labels, one.errors);
  appendFamilyHead(out, kLatest, "gauge",
                   "Time of the newest correctable error logged at the location (its DATE in the host's local time).");
  for (const Series& one : series) {
    if (one.latestSeconds) appendSample(out, kLatest, one.labels, *one.latestSeconds);
  }
  appendFamilyHead(out, kRun, "gauge", "Time at which krlog_ecc_summary wrote these metrics.");
  appendSample(out, kRun, "", runSeconds);
  return out;
}

}  // namespace krlog::ecc_summary
