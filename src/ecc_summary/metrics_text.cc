#include "ecc_summary/metrics_text.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "common/log_time.h"

namespace krlog::ecc_summary {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[at], or 0.
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

struct Series {
  std::string labels;
  std::int64_t errors = 0;
  std::optional<std::int64_t> latestSeconds;
};

void appendLabel(std::string& out, std::string_view name, std::string_view value) {
  if (out.size() > 0) out += ',';
  out += name;
  out += "=\"";
  appendLabelValue(out, value);
  out += '"';
}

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
  std::unordered_map<std::string, std::size_t> indexOfLabels;
  for (int card = 0; card < kCardCount; ++card) {
    for (const FaultType& faultType : kFaultTypes) {
      const CardTally& tally = fleet.at(card, faultType);
      for (const auto& [location, counts] : tally.locations()) {
        std::string labels = seriesLabels(card, faultType, tally.chip(), location);
        const auto [found, isNew] = indexOfLabels.try_emplace(labels, series.size());
        if (isNew) series.push_back(Series{std::move(labels), 0, std::nullopt});
        Series& one = series[found->second];
        one.errors += counts->errorCount;
        const std::optional<LogTime> latest = parseLogTime(counts->latestDate);
        if (const auto seconds = latest ? localSeconds(*latest) : std::nullopt) {
          if (!one.latestSeconds || *seconds > *one.latestSeconds) one.latestSeconds = seconds;
        }
      }
    }
  }
  return series;
}

void appendFamilyHead(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

void appendSample(std::string& out, std::string_view name, const std::string& labels, std::int64_t value) {
  out += name;
  if (!labels.empty()) {
    out += '{';
    out += labels;
    out += '}';
  }
  out += ' ';
  out += std::to_string(value);
  out += '\n';
}

}  // namespace

void appendLabelValue(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (const std::size_t length = validSequenceLength(value, i); length > 0) {
      out.append(value.data() + i, length);
      i += length;
      continue;
    } else {
      out += kReplacementCharacter;
    }
    ++i;
  }
}

std::string formatMetrics(const FleetTally& fleet, std::int64_t runSeconds) {
  constexpr std::string_view kErrors = "krlog_ecc_errors_total";
  constexpr std::string_view kLatest = "krlog_ecc_latest_error_timestamp_seconds";
  constexpr std::string_view kRun = "krlog_ecc_run_timestamp_seconds";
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
