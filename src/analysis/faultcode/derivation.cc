#include "analysis/faultcode/derivation.h"

#include <new>

#include "analysis/faultcode/bit_selection.h"
#include "analysis/faultcode/card_code.h"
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

void derive(AnalysisState& state) {
  const DefinitionIndex index(state.definitions);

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

}  // namespace

StageOutcome deriveFaultCodes(AnalysisState& state) {
  try {
    derive(state);
  } catch (const std::bad_alloc&) {
    // Out of memory while building the lists: the run ends without a message.
    return {{}, 1};
  }
  return {};
}

}  // namespace krlog::analysis
