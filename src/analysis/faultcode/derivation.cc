/*
 * Runs the fault code stage: entries selected by the error code are followed through the set bits
 * to root causes, and the codes built from them go into one byte list. The order of the steps is
 * the order of the codes in that list, and the outcome of the primary step decides whether
 * secondary codes are built.
 */
#include "analysis/faultcode/derivation.h"

#include <new>

#include "analysis/core/card_code.h"
#include "analysis/faultcode/bit_selection.h"
#include "analysis/faultcode/cause_chaining.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/primary_codes.h"
#include "analysis/faultcode/secondary_codes.h"

namespace krlog::analysis {

namespace {

void appendPiece(FaultCodeResult& result, const FaultCodePiece& piece) {
  // The running record count goes in and the new one is stored back, so the next piece continues
  // from it.
  result.faultCodeCount = appendList(piece.recordCount, piece.bytes, result.faultCodeCount, result.faultCodes);
}

FaultCodeResult derive(const DerivationInputs& inputs, const DefinitionIndex& index) {
  FaultCodeResult result;
  result.selectedEntries = selectPrimaryEntries(index, inputs.errorCode);
  if (!inputs.errorBits.empty()) {
    CauseChainResult chain = chainCauses(result.selectedEntries, inputs.errorBits, index);
    result.rootCauses = std::move(chain.rootCauses);
    result.causeFound = chain.causeFound;
    const FaultCodePiece primary = buildPrimaryCodes(inputs.definitions, result.rootCauses);
    result.primaryCodeCount = primary.recordCount;
    appendPiece(result, primary);
  }
  // Filled in whether or not secondary codes follow, so the result can hold fallback entries that
  // no code was built from.
  result.fallbackEntries = selectFallbackEntries(inputs.errorBits, inputs.errorCode, index);
  // With no error bits causeFound keeps its initial value and the card code stands alone.
  if (result.causeFound && result.primaryCodeCount == 0) {
    const FaultCodePiece secondary = buildSecondaryCodes(inputs.definitions, result.fallbackEntries);
    result.secondaryCodeCount = secondary.recordCount;
    appendPiece(result, secondary);
  }
  appendPiece(result, buildCardCode());
  return result;
}

}  // namespace

StageResult<FaultCodeResult> deriveFaultCodes(const DerivationInputs& inputs, const DefinitionIndex& index) {
  // Only exhausted memory becomes a message, and the partly built result is dropped; other
  // exceptions pass through to the caller.
  try {
    return derive(inputs, index);
  } catch (const std::bad_alloc&) {
    return RunMessage{MessageKind::outOfMemory, "", ""};
  }
}

}  // namespace krlog::analysis
