#pragma once

#include <string>

#include "ecc_summary/card_tally.h"
#include "ecc_summary/fault_type.h"
#include "ecc_summary/summary_count.h"

namespace krlog::ecc_summary {

// The report of one card's log of one fault type as a JSON document: the
// figures of the table (totals and up to 16 entries in table order, each
// with its counts and its newest row), one document and a newline. Texts
// from the log that are not valid UTF-8 have the bad bytes replaced by
// U+FFFD.
std::string formatSummaryJson(int card, const FaultType& faultType, const Summary& summary);

// The fleet view as a JSON document: one object per card and fault type
// with at least one error counted, in card and then type order.
std::string formatFleetJson(const FleetTally& fleet);

}  // namespace krlog::ecc_summary
