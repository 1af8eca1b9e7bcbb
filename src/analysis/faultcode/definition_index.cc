/*
 * Numbers the distinct own pairs of the definition table and lists, for each pair, the entries
 * that sit there and those that report into it. The constructor fills two columns with one pair
 * number per entry, and groupByKey turns each column into a flat list with start offsets. The
 * accessors only cut spans out of these lists, so a span must not outlive the index.
 */
#include "analysis/faultcode/definition_index.h"

#include <algorithm>

namespace krlog::analysis {

namespace {

// Groups entry numbers by a key per entry (counting sort), so that each
// group keeps ascending entry order. Entries with a negative key are left out.
void groupByKey(const std::vector<std::int32_t>& keyOf, std::size_t keyCount,
                std::vector<std::uint32_t>& starts, std::vector<std::uint32_t>& grouped) {
  // Counts go one slot to the right, so that the running sum leaves starts[k] at the first place
  // of group k. Keys {0, 1, 0, -1} with keyCount 2 give starts {0, 2, 3} and grouped {0, 2, 1}.
  starts.assign(keyCount + 1, 0);
  for (std::int32_t key : keyOf) {
    if (key >= 0) ++starts[static_cast<std::size_t>(key) + 1];
  }
  for (std::size_t k = 0; k < keyCount; ++k) starts[k + 1] += starts[k];
  grouped.resize(starts[keyCount]);
  // The write positions are a copy, since starts must keep the offsets that the accessors read.
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t entry = 0; entry < keyOf.size(); ++entry) {
    if (keyOf[entry] >= 0) grouped[next[static_cast<std::size_t>(keyOf[entry])]++] =
        static_cast<std::uint32_t>(entry);
  }
}

}  // namespace

DefinitionIndex::DefinitionIndex(const DefinitionTable& table)
    : pairs_(table.size()), ownPair_(table.size()), upperPair_(table.size()) {
  std::int32_t pairCount = 0;
  for (std::size_t entry = 0; entry < table.size(); ++entry) {
    const DefinitionEntry& e = table[entry];
    ownPair_[entry] = pairs_.insert(pairKey(e.address, e.bit), pairCount);
    // A pair seen before gives back its earlier number, so numbers follow first appearance in the
    // table and have no gaps.
    if (ownPair_[entry] == pairCount) ++pairCount;
    lowestAddress_ = entry == 0 ? e.address : std::min(lowestAddress_, e.address);
    highestAddress_ = entry == 0 ? e.address : std::max(highestAddress_, e.address);
  }
  // Needs the first pass complete: an upper pair may belong to an entry further down the table.
  for (std::size_t entry = 0; entry < table.size(); ++entry) {
    const DefinitionEntry& e = table[entry];
    upperPair_[entry] = pairs_.find(pairKey(e.upperAddress, e.upperBit));
  }
  groupByKey(ownPair_, static_cast<std::size_t>(pairCount), pairStarts_, byPair_);
  groupByKey(upperPair_, static_cast<std::size_t>(pairCount), belowStarts_, belowPair_);
}

std::span<const std::uint32_t> DefinitionIndex::entriesAt(std::int32_t pair) const {
  if (pair < 0) return {};
  const auto p = static_cast<std::size_t>(pair);
  return std::span(byPair_).subspan(pairStarts_[p], pairStarts_[p + 1] - pairStarts_[p]);
}

std::span<const std::uint32_t> DefinitionIndex::entriesBelow(std::int32_t pair) const {
  if (pair < 0) return {};
  const auto p = static_cast<std::size_t>(pair);
  return std::span(belowPair_).subspan(belowStarts_[p], belowStarts_[p + 1] - belowStarts_[p]);
}

bool DefinitionIndex::hasChild(std::size_t entry) const {
  const std::size_t below = entriesBelow(ownPair_[entry]).size();
  // An entry whose upper pair is its own pair stands in its own list and must not count as its
  // child.
  const std::size_t self = upperPair_[entry] == ownPair_[entry] ? 1 : 0;
  return below > self;
}

}  // namespace krlog::analysis
