/*
 * Turns the error bit list into one flag per own pair of the index.
 */
#include "analysis/faultcode/active_bits.h"

namespace krlog::analysis {

ActiveBits::ActiveBits(const DefinitionIndex& index, const ErrorBitList& bits)
    : index_(index), pairActive_(index.pairCount(), false) {
  for (const ErrorBit& bit : bits) {
    const std::int32_t pair = index.pairAt(bit.address, bit.bit);
    // Skipping a pair already flagged keeps the count at distinct pairs when a bit is listed
    // twice.
    if (pair == DefinitionIndex::kNoPair || pairActive_[static_cast<std::size_t>(pair)]) continue;
    pairActive_[static_cast<std::size_t>(pair)] = true;
    ++activePairCount_;
  }
}

}  // namespace krlog::analysis
