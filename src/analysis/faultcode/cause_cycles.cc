#include "analysis/faultcode/cause_cycles.h"

#include <algorithm>

namespace krlog::analysis {

// The search runs over pairs only: an active entry is the edge from its upper
// pair to its own pair. A component of two or more pairs is a cycle of the
// parent relation, and so is every entry inside it. A component of one pair
// holds a cycle only when two or more of its entries report into that pair
// (an entry is not its own child, but each is the other's).
CauseCycles::CauseCycles(const DefinitionIndex& index, const ActiveBits& active,
                         std::span<const std::size_t> startEntries)
    : index_(index), active_(active), numbers_(index.pairCount(), kNotReached) {
  reachedPairs_.reserve(active.activePairCount());
  low_.reserve(active.activePairCount());
  onStack_.reserve(active.activePairCount());
  selfReports_.reserve(active.activePairCount());
  for (std::size_t entry : startEntries) {
    if (entry >= index.entryCount() || !active.isBitActive(entry)) continue;
    const std::int32_t pair = index.ownPair(entry);
    if (numberOf(pair) == kNotReached) visitFrom(pair);
  }
  std::sort(cyclic_.begin(), cyclic_.end());
}

void CauseCycles::open(std::int32_t pair) {
  const auto number = static_cast<std::uint32_t>(reachedPairs_.size());
  numbers_[static_cast<std::size_t>(pair)] = number;
  reachedPairs_.push_back(pair);
  low_.push_back(number);
  onStack_.push_back(1);
  selfReports_.push_back(0);
  stack_.push_back(number);
  frames_.push_back({number, 0});
}

void CauseCycles::visitFrom(std::int32_t start) {
  open(start);
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    const auto children = index_.entriesBelow(reachedPairs_[frame.number]);
    if (frame.nextChild < children.size()) {
      const std::int32_t pair = index_.ownPair(children[frame.nextChild++]);
      if (!active_.isPairActive(pair)) continue;
      const std::uint32_t next = numberOf(pair);
      if (next == kNotReached) {
        open(pair);  // may move frames_; `frame` is not used after this
      } else if (next == frame.number) {
        ++selfReports_[next];
      } else if (onStack_[next]) {
        low_[frame.number] = std::min(low_[frame.number], next);
      }
      continue;
    }
    const std::uint32_t node = frame.number;
    frames_.pop_back();
    if (!frames_.empty()) {
      const std::uint32_t parent = frames_.back().number;
      low_[parent] = std::min(low_[parent], low_[node]);
    }
    if (low_[node] == node) closeComponent(node);
  }
}

// The component is the top of the stack from `root` on: numbers are given in
// the order pairs are pushed, and every pair numbered above `root` that is
// still on the stack belongs to it.
void CauseCycles::closeComponent(std::uint32_t root) {
  const bool severalPairs = stack_.back() != root;
  if (severalPairs || selfReports_[root] >= 2) {
    for (auto at = std::lower_bound(stack_.begin(), stack_.end(), root); at != stack_.end(); ++at) {
      for (std::uint32_t child : index_.entriesBelow(reachedPairs_[*at])) {
        const std::int32_t pair = index_.ownPair(child);
        if (!active_.isPairActive(pair)) continue;
        const std::uint32_t number = numberOf(pair);
        if (number >= root && onStack_[number]) cyclic_.push_back(child);
      }
    }
  }
  while (!stack_.empty() && stack_.back() >= root) {
    onStack_[stack_.back()] = 0;
    stack_.pop_back();
  }
}

}  // namespace krlog::analysis
