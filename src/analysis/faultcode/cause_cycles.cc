#include "analysis/faultcode/cause_cycles.h"

#include <algorithm>

namespace krlog::analysis {

namespace {

// Strongly connected components (Tarjan, iterative) of the graph whose nodes
// are the active entries and their own pairs, with an edge from each entry to
// its own pair and from each pair to the active entries that report into it.
// A component that holds two or more entries is a cycle of the parent
// relation. A component with a single entry only arises from an entry whose
// upper pair is its own pair, which is not its own child.
class CycleFinder {
 public:
  CycleFinder(const DefinitionIndex& index, const ActiveBits& active)
      : index_(index),
        active_(active),
        entryCount_(index.entryCount()),
        order_(entryCount_ + index.pairCount(), kUnvisited),
        low_(order_.size(), 0),
        onStack_(order_.size(), 0),
        cyclic_(entryCount_, 0) {}

  LargeVector<std::uint8_t> run() {
    for (std::size_t entry = 0; entry < entryCount_; ++entry) {
      if (isActiveEntry(entry) && order_[entry] == kUnvisited) visitFrom(entry);
    }
    return std::move(cyclic_);
  }

 private:
  static constexpr std::uint32_t kUnvisited = ~std::uint32_t{0};

  struct Frame {
    std::size_t node;
    std::size_t nextEdge;
  };

  bool isActiveEntry(std::size_t entry) const { return active_.isBitActive(entry); }

  // The successor number `edge` of `node`, skipping inactive entries; false
  // when there is none left. Advances `edge` past what it returns.
  bool successor(std::size_t node, std::size_t& edge, std::size_t& next) const {
    if (node < entryCount_) {
      if (edge++ > 0) return false;
      next = entryCount_ + static_cast<std::size_t>(index_.ownPair(node));
      return true;
    }
    const auto below = index_.entriesBelow(static_cast<std::int32_t>(node - entryCount_));
    while (edge < below.size()) {
      const std::size_t entry = below[edge++];
      if (isActiveEntry(entry)) {
        next = entry;
        return true;
      }
    }
    return false;
  }

  void open(std::size_t node) {
    order_[node] = low_[node] = counter_++;
    onStack_[node] = 1;
    stack_.push_back(node);
    frames_.push_back({node, 0});
  }

  void visitFrom(std::size_t start) {
    open(start);
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      std::size_t next = 0;
      if (successor(frame.node, frame.nextEdge, next)) {
        if (order_[next] == kUnvisited) {
          open(next);  // may move frames_; `frame` is not used after this
        } else if (onStack_[next]) {
          low_[frame.node] = std::min(low_[frame.node], order_[next]);
        }
        continue;
      }
      const std::size_t node = frame.node;
      frames_.pop_back();
      if (!frames_.empty()) {
        const std::size_t parent = frames_.back().node;
        low_[parent] = std::min(low_[parent], low_[node]);
      }
      if (low_[node] == order_[node]) closeComponent(node);
    }
  }

  void closeComponent(std::size_t root) {
    const auto rootAt = std::find(stack_.rbegin(), stack_.rend(), root).base() - 1;
    const std::size_t entries = static_cast<std::size_t>(
        std::count_if(rootAt, stack_.end(), [&](std::size_t n) { return n < entryCount_; }));
    for (auto it = rootAt; it != stack_.end(); ++it) {
      onStack_[*it] = 0;
      if (entries >= 2 && *it < entryCount_) cyclic_[*it] = 1;
    }
    stack_.erase(rootAt, stack_.end());
  }

  const DefinitionIndex& index_;
  const ActiveBits& active_;
  const std::size_t entryCount_;
  LargeVector<std::uint32_t> order_;  // visiting order; entries first, then pairs
  LargeVector<std::uint32_t> low_;
  LargeVector<std::uint8_t> onStack_;
  LargeVector<std::uint8_t> cyclic_;
  std::vector<std::size_t> stack_;
  std::vector<Frame> frames_;
  std::uint32_t counter_ = 0;
};

}  // namespace

LargeVector<std::uint8_t> findCyclicEntries(const DefinitionIndex& index, const ActiveBits& active) {
  return CycleFinder(index, active).run();
}

}  // namespace krlog::analysis
