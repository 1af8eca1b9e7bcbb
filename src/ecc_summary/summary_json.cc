#include "ecc_summary/summary_json.h"

#include <nlohmann/json.hpp>

namespace krlog::ecc_summary {

namespace {

using json = nlohmann::ordered_json;

std::string dumpDocument(const json& document) {
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

json locationObject(std::string_view unit, std::string_view blk, std::string_view pos, std::string_view adr,
                    std::string_view synd) {
  return json{{"unit", unit}, {"block", blk}, {"position", pos}, {"address", adr}, {"syndrome", synd}};
}

json entryObject(std::size_t number, const SummaryEntry& entry) {
  const EccRow& row = entry.latest;
  json object = locationObject(row.unit, row.blk, row.pos, row.adr, row.synd);
  object["number"] = number;
  object["count"] = {{"error", entry.errorCount}, {"overflow", entry.overflowSum}, {"mask", entry.maskSum}};
  object["latest"] = {{"date", row.date}, {"log_number", row.logNo}, {"cpuid", row.cpuid},
                      {"etc", row.etc},   {"data0", row.data0},      {"data1", row.data1},
                      {"ecc", row.ecc},   {"ovf", row.ovf},          {"mask", row.mask}};
  return object;
}

json cardObject(int card, const FaultType& faultType) {
  return json{{"card", card}, {"fault_type", faultType.number}, {"fault_type_name", faultType.titleTag}};
}

}  // namespace

std::string formatSummaryJson(int card, const FaultType& faultType, const Summary& summary) {
  json document = cardObject(card, faultType);
  document["error_count"] = summary.totalErrors;
  document["error_count_mask"] = summary.totalMask;
  json entries = json::array();
  for (std::size_t i = 0; i < summary.entries.size(); ++i) entries.push_back(entryObject(i + 1, summary.entries[i]));
  document["entries"] = std::move(entries);
  return dumpDocument(document);
}

std::string formatFleetJson(const FleetTally& fleet) {
  json summaries = json::array();
  for (int card = 0; card < kCardCount; ++card) {
    for (const FaultType& faultType : kFaultTypes) {
      const CardTally& tally = fleet.at(card, faultType);
      if (tally.totalErrors() == 0) continue;
      json object = cardObject(card, faultType);
      object["error_count"] = tally.totalErrors();
      object["locations"] = tally.locationCount();
      object["chip"] = tally.chip();
      object["latest_date"] = tally.latestDate();
      const auto [location, counts] = tally.busiestLocation();
      const LocationParts parts = splitLocation(location);
      json busiest = locationObject(parts.unit, parts.blk, parts.pos, parts.adr, parts.synd);
      busiest["error_count"] = counts->errorCount;
      object["most_errors"] = std::move(busiest);
      summaries.push_back(std::move(object));
    }
  }
  return dumpDocument(json{{"summaries", std::move(summaries)}});
}

}  // namespace krlog::ecc_summary
