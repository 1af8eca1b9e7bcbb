/*
 * Turns the stored verdicts into metrics text in two stages: tallies and blames are first gathered
 * into maps keyed by their finished label text, then the families are written in a fixed order.
 * The keys decide what happens to samples whose labels read alike: counts are added, times keep
 * the newest and shares keep the first. Shares come from each verdict's JSON document, while the
 * other labels and times come from the columns and inputs stored beside it. A time or document
 * that cannot be read leaves out its own samples and nothing else.
 */
#include "analysis/history/verdict_metrics.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/log_time.h"
#include "common/metrics_text.h"

namespace krlog::analysis {

namespace {

using Json = nlohmann::json;

// Dashboards and alerts find a series by its name, so a renamed family is a new one to them.
constexpr std::string_view kEvents = "krlog_analysis_events_total";
constexpr std::string_view kFailed = "krlog_analysis_failed_total";
constexpr std::string_view kLatestEvent = "krlog_analysis_latest_event_timestamp_seconds";
constexpr std::string_view kBlame = "krlog_analysis_blame_percent";
constexpr std::string_view kBlameEvent = "krlog_analysis_blame_event_timestamp_seconds";
constexpr std::string_view kLastScan = "krlog_analysis_last_scan_timestamp_seconds";
constexpr std::string_view kLastScanSuccess = "krlog_analysis_last_scan_success";
constexpr std::string_view kRun = "krlog_analysis_run_timestamp_seconds";

// "YYMMDD,hh:mm:ss" in seconds since the epoch, read in local time.
std::optional<std::int64_t> eventSeconds(std::string_view eventTime) {
  // The length is tested first, so the three separator reads stay inside the text.
  if (eventTime.size() != 15 || eventTime[6] != ',' || eventTime[9] != ':' || eventTime[12] != ':') {
    return std::nullopt;
  }
  // Drops the separators: "170101,01:02:03" becomes "170101010203".
  std::string digits;
  digits.append(eventTime.substr(0, 6)).append(eventTime.substr(7, 2));
  digits.append(eventTime.substr(10, 2)).append(eventTime.substr(13, 2));
  const std::optional<LogTime> time = parseLogTime(digits);
  return time ? localSeconds(*time) : std::nullopt;
}

// The result is both a map key and the text written out, so the label order must be the same for
// every sample of a family.
std::string cardLabels(std::string_view card, std::string_view serial) {
  std::string labels;
  appendLabel(labels, "card", card);
  appendLabel(labels, "serial_number", serial);
  return labels;
}

// Takes `labels` by value, so a caller can extend one card's labels several times and keep the
// original.
std::string withLabel(std::string labels, std::string_view name, std::string_view value) {
  appendLabel(labels, name, value);
  return labels;
}

// Samples keyed by their labels, so that values alike once cut share one.
using Sums = std::map<std::string, std::int64_t>;

// try_emplace inserts only when the key is new; otherwise the larger time stays, whatever order
// the verdicts come in.
void keepNewest(Sums& newest, const std::string& labels, std::int64_t seconds) {
  const auto [found, isNew] = newest.try_emplace(labels, seconds);
  if (!isNew) found->second = std::max(found->second, seconds);
}

// The pointer leads into `value` and lasts no longer than it. A discarded parse is not an object,
// so unreadable text ends here as nullptr.
const Json* member(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found != value.end() ? &*found : nullptr;
}

// A unit and its share, as a suspect entry of the document gives them.
std::optional<std::pair<std::string, std::int64_t>> shareOf(const Json* entry) {
  if (entry == nullptr) return std::nullopt;
  const Json* unit = member(*entry, "unit");
  const Json* percent = member(*entry, "percent");
  if (unit == nullptr || !unit->is_string() || percent == nullptr || !percent->is_number_integer()) {
    return std::nullopt;
  }
  // Large unsigned numbers are turned away before the signed read, so 18446744073709551615 is
  // never converted to a negative value.
  if (percent->is_number_unsigned() && percent->get<std::uint64_t>() > 100) return std::nullopt;
  const auto value = percent->get<std::int64_t>();
  if (value < 0 || value > 100) return std::nullopt;
  return std::pair{unit->get<std::string>(), value};
}

// Each unit the verdict's suspects name, with its share: the card's units,
// then the host.
std::vector<std::pair<std::string, std::int64_t>> sharesOf(const std::string& document) {
  std::vector<std::pair<std::string, std::int64_t>> shares;
  // With exceptions off, bad text gives a discarded value, and the lookup below then returns no
  // shares.
  const Json parsed = Json::parse(document, nullptr, false);
  const Json* suspects = member(parsed, "suspects");
  if (suspects == nullptr) return shares;
  if (const Json* units = member(*suspects, "units"); units != nullptr && units->is_array()) {
    for (const Json& entry : *units) {
      // Entries are judged one by one, so a damaged unit does not cost the others their shares.
      if (auto share = shareOf(&entry)) shares.push_back(std::move(*share));
    }
  }
  if (auto share = shareOf(member(*suspects, "host"))) shares.push_back(std::move(*share));
  return shares;
}

void appendFamily(std::string& out, std::string_view name, std::string_view type, std::string_view help,
                  const Sums& samples) {
  appendFamilyHead(out, name, type, help);
  // The map yields its labels sorted, so the same input gives the same text. An empty map still
  // leaves the family's head.
  for (const auto& [labels, value] : samples) appendSample(out, name, labels, value);
}

}  // namespace

std::string verdictMetrics(const VerdictMetricsInput& input) {
  Sums events, failed, latestEvent, blame, blameEvent;
  for (const VerdictTally& tally : input.tallies) {
    const std::string card = cardLabels(tally.cardNumber, tally.serialNumber);
    // An empty error kind marks a result. Each tally goes into just one of the two counters, so no
    // event is counted twice.
    if (tally.errorKind.empty()) {
      events[withLabel(card, "category", tally.category)] += tally.events;
    } else {
      failed[withLabel(card, "error_kind", tally.errorKind)] += tally.events;
    }
    // Keyed by card alone, so failed events move the newest time too.
    if (const auto seconds = eventSeconds(tally.newestEventTime)) keepNewest(latestEvent, card, *seconds);
  }
  for (const Verdict& verdict : input.blames) {
    const VerdictColumns& columns = verdict.columns;
    const std::string card = cardLabels(columns.cardNumber, columns.serialNumber);
    // Log number and category tie each share to the event it came from.
    const std::string event =
        withLabel(withLabel(card, "log_number", verdict.inputs.logNumber), "category", columns.category);
    for (const auto& [unit, percent] : sharesOf(verdict.document)) {
      blame.try_emplace(withLabel(event, "unit", unit), percent);  // a unit named twice: its first share
    }
    // Does not depend on the document: a verdict whose shares cannot be read still gives its time.
    if (const auto seconds = eventSeconds(columns.eventTime)) keepNewest(blameEvent, card, *seconds);
  }

  std::string out;
  appendFamily(out, kEvents, "counter",
               "Events of the KR card that the analyser's scan analysed to a result, by category.",
               events);
  appendFamily(out, kFailed, "counter", "Events of the KR card whose analysis failed, by error kind.", failed);
  appendFamily(out, kLatestEvent, "gauge", "Time of the card's newest analysed event (in the host's local time).",
               latestEvent);
  appendFamily(out, kBlame, "gauge",
               "Share in percent of each unit named by the card's newest verdict that blames one (KR the card, KH "
               "the host).",
               blame);
  appendFamily(out, kBlameEvent, "gauge", "Time of the event of the card's newest verdict that blames a unit.",
               blameEvent);
  // Without a scan record both families are left out, heads included, since a 0 would claim a scan
  // that stopped.
  if (input.lastScan) {
    appendFamilyHead(out, kLastScan, "gauge", "Time at which the analyser's last scan ended.");
    appendSample(out, kLastScan, "", input.lastScan->finishedAt);
    appendFamilyHead(out, kLastScanSuccess, "gauge",
                     "Whether the analyser's last scan completed (1) or stopped on an error (0).");
    appendSample(out, kLastScanSuccess, "", input.lastScan->completed ? 1 : 0);
  }
  appendFamilyHead(out, kRun, "gauge", "Time at which krlog_analysis wrote these metrics.");
  appendSample(out, kRun, "", input.runSeconds);
  return out;
}

}  // namespace krlog::analysis
