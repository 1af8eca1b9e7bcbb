/*
 * Builds the card-level piece: its one record, then the group's close.
 */
#include "analysis/core/card_code.h"

namespace krlog::analysis {

FaultCodePiece buildCardCode() {
  FaultCodePiece piece;
  appendRecord(piece, 0, kCardCodePercent, kCardCode);
  closeGroup(piece);
  return piece;
}

}  // namespace krlog::analysis
