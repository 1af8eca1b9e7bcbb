#pragma once

// The definition table indexed by register bit: for every distinct own pair
// (address, bit) the entries that sit there, and the entries that report into
// it (their upper pair). Both lists are in ascending table order, which is the
// order every walk over the table must keep.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/definition_entry.h"
#include "analysis/platform/pair_key_map.h"

namespace krlog::analysis {

class DefinitionIndex {
 public:
  static constexpr std::int32_t kNoPair = PairKeyMap::kAbsent;

  explicit DefinitionIndex(const DefinitionTable& table);

  std::size_t entryCount() const { return ownPair_.size(); }
  std::size_t pairCount() const { return pairStarts_.size() - 1; }

  // Number of the entry's own pair.
  std::int32_t ownPair(std::size_t entry) const { return ownPair_[entry]; }
  // Number of the own pair that equals the entry's upper pair, or kNoPair
  // when no entry sits at the entry's upper pair.
  std::int32_t upperPair(std::size_t entry) const { return upperPair_[entry]; }
  // Number of the own pair (address, bit), or kNoPair.
  std::int32_t pairAt(std::uint32_t address, std::uint8_t bit) const {
    if (address < lowestAddress_ || address > highestAddress_) return kNoPair;
    return pairs_.find(pairKey(address, bit));
  }

  // Entries whose own pair is `pair`, ascending.
  std::span<const std::uint32_t> entriesAt(std::int32_t pair) const;
  // Entries whose upper pair is `pair`, ascending: the children of every entry
  // that sits at `pair` (an entry is never its own child; see hasChild).
  std::span<const std::uint32_t> entriesBelow(std::int32_t pair) const;

  // True when some other entry reports into this entry's own pair.
  bool hasChild(std::size_t entry) const;

 private:
  PairKeyMap pairs_;
  // The lowest and highest register any entry sits in: an event's dumps hold
  // many registers no entry names, and those beyond them need no look-up.
  std::uint32_t lowestAddress_ = 1;
  std::uint32_t highestAddress_ = 0;
  std::vector<std::int32_t> ownPair_;
  std::vector<std::int32_t> upperPair_;
  std::vector<std::uint32_t> pairStarts_;   // entriesAt(p) = [pairStarts_[p], pairStarts_[p + 1])
  std::vector<std::uint32_t> byPair_;
  std::vector<std::uint32_t> belowStarts_;  // entriesBelow(p) likewise
  std::vector<std::uint32_t> belowPair_;
};

}  // namespace krlog::analysis
