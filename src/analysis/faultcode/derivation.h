#pragma once

#include <string_view>

#include "analysis/core/definition_entry.h"
#include "analysis/core/error_bit.h"
#include "analysis/core/fault_code_result.h"
#include "analysis/core/stage_result.h"

namespace krlog::analysis {

class DefinitionIndex;

// What the fault code stage reads.
struct DerivationInputs {
  const DefinitionTable& definitions;
  const ErrorBitList& errorBits;
  std::string_view errorCode;
};

// Selects the event unit's summary bits, follows them to the root causes and
// builds the run's fault code list (primary, secondary and card-level codes).
// `index` is the definition table's. Fails, without a text, when memory runs
// out.
StageResult<FaultCodeResult> deriveFaultCodes(const DerivationInputs& inputs, const DefinitionIndex& index);

}  // namespace krlog::analysis
