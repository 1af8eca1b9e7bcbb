#include "analysis/faultcode/derivation.h"

#include <new>

#include "analysis/faultcode/bit_selection.h"
#include "analysis/core/card_code.h"
#include "analysis/faultcode/cause_chaining.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/primary_codes.h"
#include "analysis/faultcode/secondary_codes.h"

namespace krlog::analysis {

namespace {

void appendPiece(AnalysisState& state, const FaultCodePiece& piece) {
  state.faultCodeCount =
      appendList(piece.recordCount, piece.bytes, state.faultCodeCount, state.faultCodes);
}

void derive(AnalysisState& state, const DefinitionIndex& index) {
  selectPrimaryEntries(state);
  if (!state.errorBits.empty()) {
    chainCauses(state, index);
    appendPiece(state, buildPrimaryCodes(state));
  }
  selectFallbackEntries(state, index);
  if (state.causeFound && state.primaryCodeCount == 0) {
    appendPiece(state, buildSecondaryCodes(state));
  }
  appendPiece(state, buildCardCode());
}

// Out of memory while building the lists: the run ends without a message.
StageOutcome outOfMemory() { return {{}, 1}; }

}  // namespace

StageOutcome deriveFaultCodes(AnalysisState& state) {
  try {
    const DefinitionIndex index(state.definitions);
    derive(state, index);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  return {};
}

StageOutcome deriveFaultCodes(AnalysisState& state, const DefinitionIndex& index) {
  try {
    derive(state, index);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  return {};
}

}  // namespace krlog::analysis
