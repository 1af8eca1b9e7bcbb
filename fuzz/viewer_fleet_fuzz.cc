// The fleet view over two of the recorder's logs of any content: every card
// gets, in one pass over each log, the counts that a scan of that card alone
// gives, and the metrics text keeps one sample a line, whatever the texts.
// Input: byte 0 picks where the content is cut into the two logs.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "common/log_time.h"
#include "ecc_summary/ecc_log_scan.h"
#include "ecc_summary/fleet_report.h"
#include "ecc_summary/metrics_text.h"
#include "ecc_summary/summary_json.h"

using namespace krlog::ecc_summary;

namespace {

// A scratch folder for the two logs, removed at exit; the name is never
// freed, so that it outlives the removal.
const std::string& folder() {
  static const std::string* const path = [] {
    auto* made = new std::string("/tmp/viewer_fleet_fuzz_XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) __builtin_trap();
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }();
  return *path;
}

void writeLog(const std::string& name, std::string_view content) {
  std::ofstream(folder() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = content.empty() ? 0 : data[0] * content.size() / 256;
  writeLog("A_1_MCU_AT1.csv", content.substr(0, cut));
  writeLog("B_2_MCU_AT1.csv", content.substr(cut));
  if (const std::optional<krlog::LogTime> time = krlog::parseLogTime(content.substr(0, 12))) (void)krlog::localSeconds(*time);

  FleetTally fleet;
  if (!scanAllEccLogs(folder(), fleet).ok()) return 0;
  const FaultType& mcu = *findFaultType(1);
  for (int card = 0; card < kCardCount; ++card) {
    Summary summary;
    if (!scanEccLogs(folder(), card, mcu, summary).ok()) return 0;
    const CardTally& tally = fleet.at(card, mcu);
    if (tally.totalErrors() != summary.totalErrors || tally.totalMask() != summary.totalMask) __builtin_trap();
    const auto locations = tally.locations();
    if (locations.size() < summary.entries.size()) __builtin_trap();
    for (std::size_t i = 0; i < summary.entries.size(); ++i) {
      if (locations[i].first != summary.entries[i].latest.location ||
          locations[i].second->errorCount != summary.entries[i].errorCount) {
        __builtin_trap();
      }
    }
  }

  // Each line of the metrics is a comment or one sample ending in a number.
  const std::string metrics = formatMetrics(fleet, 0);
  for (std::size_t start = 0; start < metrics.size();) {
    const std::size_t end = metrics.find('\n', start);
    if (end == std::string::npos) __builtin_trap();
    const std::string_view line(metrics.data() + start, end - start);
    if (!line.starts_with("# ") && !line.starts_with("krlog_ecc_")) __builtin_trap();
    if (!line.starts_with("# ") && (line.back() < '0' || line.back() > '9')) __builtin_trap();
    start = end + 1;
  }
  (void)formatFleetReport(fleet);
  (void)formatFleetJson(fleet);
  return 0;
}
