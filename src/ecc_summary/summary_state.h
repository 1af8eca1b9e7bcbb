#pragma once

#include "ecc_summary/fault_type.h"
#include "ecc_summary/summary_arguments.h"
#include "ecc_summary/summary_count.h"

namespace krlog::ecc_summary {

// The viewer's one record of its run: what was asked for and what was counted.
struct SummaryState {
  SummaryArguments arguments;
  const FaultType* faultType = nullptr;
  Summary summary;
};

}  // namespace krlog::ecc_summary
