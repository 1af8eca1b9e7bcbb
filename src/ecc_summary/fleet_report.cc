/*
 * Builds the fleet's text table in one string: a heading, then a line for each card and type whose
 * tally has errors. The figures go through a fixed buffer for column alignment, while location
 * texts, whose length has no limit, are appended directly.
 */
#include "ecc_summary/fleet_report.h"

#include <cstdio>

#include "ecc_summary/summary_report.h"

namespace krlog::ecc_summary {

namespace {

constexpr std::string_view kHeading =
    " Correctable errors of all KR cards\n"
    "\n"
    " CARD TYPE    ERROR COUNT LOCATIONS LATEST ERROR  MOST ERRORS AT UNIT BLK POS ADR SYND\n";

// Needs a tally with at least one error, as formatFleetReport ensures, because the busiest
// location's counts are dereferenced without a null test.
void appendLine(std::string& out, int card, const FaultType& faultType, const CardTally& tally) {
  char numbers[96];
  // The tag is a string_view, so its length is passed as the precision instead of relying on a
  // terminating zero.
  std::snprintf(numbers, sizeof numbers, " KR%-2d %-7.*s %11lld %9zu ", card,
                static_cast<int>(faultType.titleTag.size()), faultType.titleTag.data(),
                static_cast<long long>(tally.totalErrors()), tally.locationCount());
  out += numbers;
  appendTableDate(out, tally.latestDate());
  const auto [location, counts] = tally.busiestLocation();
  std::snprintf(numbers, sizeof numbers, " %11lld    ", static_cast<long long>(counts->errorCount));
  out += numbers;
  const LocationParts parts = splitLocation(location);
  for (std::string_view text : {parts.unit, parts.blk, parts.pos, parts.adr}) {
    out += text;
    out += ' ';
  }
  out += parts.synd;
  out += '\n';
}

}  // namespace

std::string formatFleetReport(const FleetTally& fleet) {
  std::string out(kHeading);
  bool any = false;
  for (int card = 0; card < kCardCount; ++card) {
    for (const FaultType& faultType : kFaultTypes) {
      const CardTally& tally = fleet.at(card, faultType);
      if (tally.totalErrors() == 0) continue;
      appendLine(out, card, faultType, tally);
      any = true;
    }
  }
  if (!any) out += " No correctable error is logged.\n";
  return out;
}

}  // namespace krlog::ecc_summary
