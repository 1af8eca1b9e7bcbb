/*
 * Takes three readings from the read-only verdict store, the tallies, the newest blames and the
 * last scan, and turns them into metrics text. The first reading that fails ends the work and its
 * message becomes the result, so partial metrics are not returned.
 */
#include "analysis/scan/mode_runs.h"

#include "analysis/history/verdict_metrics.h"
#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

Result<MetricsText, std::string> historyMetrics(const MetricsRequest& request, const ModeSettings& settings,
                                                std::int64_t now) {
  Result<VerdictStore, std::string> opened = VerdictStore::open(settings.historyFolder, VerdictStore::Access::readOnly);
  if (!opened.ok()) return opened.failure();
  VerdictStore& store = opened.value();
  const std::string logFolder = logFolderKey(request.logDirectory);
  VerdictMetricsInput input;
  input.runSeconds = now;
  Result<std::vector<VerdictTally>, std::string> tallies = store.tallyCurrent(logFolder);
  if (!tallies.ok()) return tallies.failure();
  input.tallies = std::move(tallies.value());
  Result<std::vector<Verdict>, std::string> blames = store.newestBlames(logFolder);
  if (!blames.ok()) return blames.failure();
  input.blames = std::move(blames.value());
  // Unlike the two queries above, this one is not narrowed to the log folder. A successful result
  // may still hold an empty optional, which is passed on as it is.
  Result<std::optional<ScanRecord>, std::string> lastScan = store.lastScan();
  if (!lastScan.ok()) return lastScan.failure();
  input.lastScan = lastScan.value();
  return MetricsText{verdictMetrics(input)};
}

}  // namespace krlog::analysis
