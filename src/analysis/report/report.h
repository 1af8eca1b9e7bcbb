#pragma once

#include <string_view>

#include "analysis/report/fru_table.h"
#include "analysis/report/report_input.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// The report stage: resolves the fault codes against the FRU table and
// builds the analysis result of the event.
ReportModel buildReport(const ReportInput& input, const FruTable& table);

// The short result of an event whose log summary line says that the preceding
// log tells it: the heading from the summary line and one note.
ReportModel precedingLogReport(std::string_view summaryTimeText, std::string_view logNumber,
                               std::string_view cardNumber, std::string_view eventName);

}  // namespace krlog::analysis
