#pragma once

#include <string>
#include <vector>

#include "analysis/report/report_model.h"

namespace krlog::analysis {

// The three lines above the unit rows: level, column header, rule. Each line
// ends with a newline.
std::vector<std::string> consoleTableHead();

// One unit's row: code, percent (the unit's own for OWN, the card's share of a
// split otherwise), name, serial number and bus id in fixed columns.
std::string consoleTableRow(const ReportUnit& unit, ShareSplit split);

// The host server's row of a split; empty for OWN.
std::string hostRow(ShareSplit split);

// The rows of every unit of the table, the host row of a split and the empty
// line that closes the table.
std::vector<std::string> consoleTableRows(const SuspectTable& table);

}  // namespace krlog::analysis
