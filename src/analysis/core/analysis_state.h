#pragma once

#include <string>

#include "analysis/core/card_info.h"
#include "analysis/core/definition_entry.h"
#include "analysis/core/error_bit.h"
#include "analysis/core/event_archive_record.h"
#include "analysis/core/event_request.h"
#include "analysis/core/fault_code_result.h"
#include "analysis/core/log_summary_entry.h"

namespace krlog::analysis {

// Everything one run learns, one record per stage step. Only the run fills it,
// from what each step returns; a step sees only the records it reads.
struct AnalysisState {
  std::string logArgument;  // the first argument as typed
  EventRequest request;
  DefinitionTable definitions;
  LogSummaryEntry summary;
  EventArchive archive;
  EventErrorBits errorBits;
  CardInfo cardInfo;
  FaultCodeResult faultCodes;
};

}  // namespace krlog::analysis
