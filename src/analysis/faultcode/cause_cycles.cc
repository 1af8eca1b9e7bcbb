#include "analysis/faultcode/cause_cycles.h"

#include <algorithm>

namespace krlog::analysis {

namespace {

// Strongly connected components (Tarjan, iterative) of the graph whose nodes
// are the reached pairs, with an edge for each active entry, from its upper
// pair to its own pair. A component of two or more pairs is a cycle of the
// parent relation, and so is every entry inside it. A component of one pair
// holds a cycle only when two or more of its entries report into that pair
// (an entry is not its own child, but each is the other's).
class PairSearch {
 public:
  PairSearch(const DefinitionIndex& index, const ActiveBits& active) : index_(index), active_(active) {
    reached_.numberOfPair.assign(index.pairCount(), ReachedPairs::kNotReached);
    reached_.pairNumbered.reserve(active.activePairCount());
    low_.reserve(active.activePairCount());
    onStack_.reserve(active.activePairCount());
    selfReports_.reserve(active.activePairCount());
  }

  ReachedPairs run(std::span<const std::size_t> startEntries) {
    for (std::size_t entry : startEntries) {
      if (entry >= index_.entryCount() || !active_.isBitActive(entry)) continue;
      const std::int32_t pair = index_.ownPair(entry);
      if (numberOf(pair) == ReachedPairs::kNotReached) visitFrom(pair);
    }
    std::sort(reached_.cyclicEntries.begin(), reached_.cyclicEntries.end());
    return std::move(reached_);
  }

 private:
  struct Frame {
    std::uint32_t number;
    std::size_t nextChild;
  };

  std::uint32_t numberOf(std::int32_t pair) const {
    return reached_.numberOfPair[static_cast<std::size_t>(pair)];
  }

  void open(std::int32_t pair) {
    const auto number = static_cast<std::uint32_t>(reached_.pairNumbered.size());
    reached_.numberOfPair[static_cast<std::size_t>(pair)] = number;
    reached_.pairNumbered.push_back(pair);
    low_.push_back(number);
    onStack_.push_back(1);
    selfReports_.push_back(0);
    stack_.push_back(number);
    frames_.push_back({number, 0});
  }

  void visitFrom(std::int32_t start) {
    open(start);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const auto children = index_.entriesBelow(reached_.pairNumbered[frame.number]);
      if (frame.nextChild < children.size()) {
        const std::int32_t pair = index_.ownPair(children[frame.nextChild++]);
        if (!active_.isPairActive(pair)) continue;
        const std::uint32_t next = numberOf(pair);
        if (next == ReachedPairs::kNotReached) {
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

  // The component is the top of the stack from `root` on: pairs are numbered
  // in the order they are pushed, and every pair numbered above `root` that is
  // still on the stack belongs to it.
  void closeComponent(std::uint32_t root) {
    if (stack_.back() != root || selfReports_[root] >= 2) {
      for (auto at = std::lower_bound(stack_.begin(), stack_.end(), root); at != stack_.end(); ++at) {
        for (std::uint32_t child : index_.entriesBelow(reached_.pairNumbered[*at])) {
          const std::int32_t pair = index_.ownPair(child);
          if (!active_.isPairActive(pair)) continue;
          const std::uint32_t number = numberOf(pair);
          if (number >= root && onStack_[number]) reached_.cyclicEntries.push_back(child);
        }
      }
    }
    while (!stack_.empty() && stack_.back() >= root) {
      onStack_[stack_.back()] = 0;
      stack_.pop_back();
    }
  }

  const DefinitionIndex& index_;
  const ActiveBits& active_;
  ReachedPairs reached_;
  // By number: the lowest number reachable through the search tree and one
  // back edge, and how many entries sit at the pair and report into it.
  std::vector<std::uint32_t> low_;
  std::vector<std::uint8_t> onStack_;
  std::vector<std::uint32_t> selfReports_;
  std::vector<std::uint32_t> stack_;
  std::vector<Frame> frames_;
};

}  // namespace

ReachedPairs findReachedPairs(const DefinitionIndex& index, const ActiveBits& active,
                              std::span<const std::size_t> startEntries) {
  return PairSearch(index, active).run(startEntries);
}

}  // namespace krlog::analysis
