#pragma once

// Which bits of the definition table were found set: the ErrorBitList looked
// up once per error bit in the table's own-pair index, so that testing an
// entry's own bit costs one read of a bit set.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/core/error_bit.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

class ActiveBits {
 public:
  ActiveBits(const DefinitionIndex& index, const ErrorBitList& bits);

  // True when the ErrorBitList holds the address and bit of the entry's own pair.
  bool isBitActive(std::size_t entry) const {
    return isPairActive(index_.ownPair(entry));
  }
  // True when the ErrorBitList holds the own pair numbered `pair`.
  bool isPairActive(std::int32_t pair) const {
    return pair >= 0 && pairActive_[static_cast<std::size_t>(pair)];
  }
  // How many own pairs the ErrorBitList holds.
  std::size_t activePairCount() const { return activePairCount_; }

 private:
  const DefinitionIndex& index_;
  std::vector<bool> pairActive_;
  std::size_t activePairCount_ = 0;
};

}  // namespace krlog::analysis
