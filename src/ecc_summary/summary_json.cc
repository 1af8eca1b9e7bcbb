/*
 * Builds the JSON documents for one summary and for a whole fleet. Both take the card and location
 * keys from the same helpers, so these keys read alike in either document, and both end in
 * dumpDocument. The ordered JSON type keeps keys in the order they are added, so moving an
 * assignment changes the output.
 */
#include "ecc_summary/summary_json.h"

#include <nlohmann/json.hpp>

namespace krlog::ecc_summary {

namespace {

using json = nlohmann::ordered_json;

// Raised when a key changes meaning or goes; new keys keep the version.
constexpr int kSchemaVersion = 1;

// Log texts may hold bytes that are not UTF-8. With the default handler dump() would throw on
// them; this one writes U+FFFD instead. Other non-ASCII characters are written as they are, not as
// escapes.
std::string dumpDocument(const json& document) {
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The texts are copied into the object, so the views need to last just for the call.
json locationObject(std::string_view unit, std::string_view blk, std::string_view pos, std::string_view adr,
                    std::string_view synd) {
  return json{{"unit", unit}, {"block", blk}, {"position", pos}, {"address", adr}, {"syndrome", synd}};
}

json entryObject(std::size_t number, const SummaryEntry& entry) {
  const EccRow& row = entry.latest;
  json object = locationObject(row.unit, row.blk, row.pos, row.adr, row.synd);
  object["number"] = number;
  object["count"] = {{"error", entry.errorCount}, {"overflow", entry.overflowSum}, {"mask", entry.maskSum}};
  object["latest"] = {{"date", row.date}, {"logNumber", row.logNo}, {"cpuid", row.cpuid},
                      {"etc", row.etc},   {"data0", row.data0},      {"data1", row.data1},
                      {"ecc", row.ecc},   {"ovf", row.ovf},          {"mask", row.mask}};
  return object;
}

json cardObject(int card, const FaultType& faultType) {
  return json{{"card", card}, {"faultType", faultType.number}, {"faultTypeName", faultType.titleTag}};
}

}  // namespace

// errorCount can exceed the sum of the entries' counts, because countRow also totals rows whose
// location got no entry.
std::string formatSummaryJson(int card, const FaultType& faultType, const Summary& summary) {
  json document{{"schemaVersion", kSchemaVersion}};
  document.update(cardObject(card, faultType));
  document["errorCount"] = summary.totalErrors;
  document["errorCountMask"] = summary.totalMask;
  // Starts as an array so that a summary without entries gives [] and not null.
  json entries = json::array();
  // Entries are numbered from 1 in the order they were opened, so number 1 holds the newest row.
  for (std::size_t i = 0; i < summary.entries.size(); ++i) entries.push_back(entryObject(i + 1, summary.entries[i]));
  document["entries"] = std::move(entries);
  return dumpDocument(document);
}

std::string formatFleetJson(const FleetTally& fleet) {
  json summaries = json::array();
  for (int card = 0; card < kCardCount; ++card) {
    for (const FaultType& faultType : kFaultTypes) {
      const CardTally& tally = fleet.at(card, faultType);
      // Must stay ahead of the busiestLocation() call, whose counts are dereferenced below: a
      // tally without errors has no location to report.
      if (tally.totalErrors() == 0) continue;
      json object = cardObject(card, faultType);
      object["errorCount"] = tally.totalErrors();
      object["locations"] = tally.locationCount();
      object["chip"] = tally.chip();
      object["latestDate"] = tally.latestDate();
      const auto [location, counts] = tally.busiestLocation();
      const LocationParts parts = splitLocation(location);
      json busiest = locationObject(parts.unit, parts.blk, parts.pos, parts.adr, parts.synd);
      // This is the count of the one location, while errorCount in the enclosing object covers the
      // whole tally.
      busiest["errorCount"] = counts->errorCount;
      object["mostErrors"] = std::move(busiest);
      summaries.push_back(std::move(object));
    }
  }
  return dumpDocument(json{{"schemaVersion", kSchemaVersion}, {"summaries", std::move(summaries)}});
}

}  // namespace krlog::ecc_summary
