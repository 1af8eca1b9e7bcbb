#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/core/definition_entry.h"

#include "analysis/report/fru_table.h"
#include "analysis/report/report_input.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// The definitions of the root causes at `indices`, each run of one index in
// adjacent places taken once with its length as the count of paths. Indices
// outside the table are skipped.
std::vector<RootCause> resolveRootCauses(const DefinitionTable& definitions, std::span<const std::size_t> indices);

// The report stage: resolves the fault codes against the FRU table and
// builds the analysis result of the event.
ReportModel buildReport(const ReportInput& input, const FruTable& table);

// The short result of an event whose log summary line says that the preceding
// log tells it: the heading from the summary line and one note.
ReportModel precedingLogReport(std::string_view summaryTimeText, std::string_view logNumber,
                               std::string_view cardNumber, std::string_view eventName);

}  // namespace krlog::analysis
