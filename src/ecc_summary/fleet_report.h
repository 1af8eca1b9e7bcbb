#pragma once

#include <string>

#include "ecc_summary/card_tally.h"

namespace krlog::ecc_summary {

// One line per card and fault type with at least one error counted, in card
// and then type order: the error count (the table's ERROR COUNT), how many
// distinct locations the current chip has (not held to the table's 16), the
// DATE of the newest row, and the location with the most errors with its
// count. A fleet without errors gets a line that says so.
std::string formatFleetReport(const FleetTally& fleet);

}  // namespace krlog::ecc_summary
