#pragma once

#include <string>

#include "ecc_summary/fault_type.h"
#include "ecc_summary/summary_count.h"

namespace krlog::ecc_summary {

// The report of one card's log of one fault type: title, totals, and the
// table of error locations with the details of each one's newest error.
// Columns have their stated widths; a text longer than its column is shown
// whole and moves the rest of its line to the right.
// A row's DATE as the table shows it, YYMMDD_hhmmss; a short DATE is filled
// with blanks so that the columns stay in place.
void appendTableDate(std::string& out, const std::string& date);

std::string formatReport(int card, const FaultType& faultType, const Summary& summary);

}  // namespace krlog::ecc_summary
