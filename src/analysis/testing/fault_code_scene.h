#pragma once

// The fault code stage's inputs and what it decided, side by side, for tests
// that walk the stage's steps one at a time.

#include <string>

#include "analysis/core/definition_entry.h"
#include "analysis/core/error_bit.h"
#include "analysis/core/fault_code_result.h"
#include "analysis/faultcode/derivation.h"

namespace krlog::analysis::testing {

struct FaultCodeScene : FaultCodeResult {
  DefinitionTable definitions;
  ErrorBitList errorBits;
  std::string errorCode;

  DerivationInputs inputs() const { return {definitions, errorBits, errorCode}; }
};

}  // namespace krlog::analysis::testing
