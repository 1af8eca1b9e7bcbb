#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ecc_summary/card_tally.h"

namespace krlog::ecc_summary {

// The fleet's errors in the text format of the node exporter's text-file
// collector: per card, fault type, chip and location the number of errors
// (a counter) and the time of the newest one (seconds since the epoch, its
// DATE read in the host's local time; left out for a DATE that is no real
// time), then the time of this run. Every location of each card's current
// chip has its series. Locations whose labels read alike once their texts
// are made valid UTF-8 share one series: their errors add up, and the newest
// time counts. Label values are cut as common/metrics_text.h says.
std::string formatMetrics(const FleetTally& fleet, std::int64_t runSeconds);

}  // namespace krlog::ecc_summary
