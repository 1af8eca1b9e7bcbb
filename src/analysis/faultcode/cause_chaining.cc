#include "analysis/faultcode/cause_chaining.h"

#include <algorithm>
#include <vector>

#include "analysis/faultcode/active_bits.h"
#include "analysis/faultcode/cause_cycles.h"

namespace krlog::analysis {

namespace {

// Adjacent frontier positions that hold the same entry.
struct Run {
  std::uint32_t entry;
  std::uint64_t count;  // never above kRootCauseCapacity
};

std::uint64_t capped(std::uint64_t count) {
  return std::min<std::uint64_t>(count, kRootCauseCapacity);
}

class CauseChain {
 public:
  CauseChain(std::span<const std::size_t> selectedEntries, const ErrorBitList& errorBits,
             const DefinitionIndex& index)
      : selectedEntries_(selectedEntries),
        index_(index),
        active_(index, errorBits),
        cyclic_(findCyclicEntries(index, active_)),
        pairPositions_(index.pairCount(), 0),
        entryPositions_(index.entryCount(), 0),
        expandedInPass_(index.entryCount(), 0) {}

  CauseChainResult take() { return std::move(result_); }

  void run() {
    std::vector<Run> frontier;
    for (std::size_t entry : selectedEntries_) {
      if (entry >= index_.entryCount()) continue;
      if (!frontier.empty() && frontier.back().entry == entry) {
        frontier.back().count = capped(frontier.back().count + 1);
      } else {
        frontier.push_back({static_cast<std::uint32_t>(entry), 1});
      }
    }
    for (std::uint32_t pass = 1; !frontier.empty(); ++pass) {
      keepActive(frontier, pass);
      recordRootCauses(frontier);
      frontier = children(frontier);
    }
  }

 private:
  std::size_t ownPair(std::uint32_t entry) const {
    return static_cast<std::size_t>(index_.ownPair(entry));
  }

  // Activity filter: keeps the positions whose own bit is active, in order.
  void keepActive(std::vector<Run>& frontier, std::uint32_t pass) {
    std::erase_if(frontier, [&](const Run& run) {
      if (!active_.isBitActive(run.entry)) return true;
      if (cyclic_[run.entry]) {
        std::uint32_t& expanded = expandedInPass_[run.entry];
        if (expanded != 0 && expanded != pass) return true;
        expanded = pass;
      }
      return false;
    });
    if (!frontier.empty()) result_.causeFound = true;
  }

  void recordRootCauses(const std::vector<Run>& frontier) {
    auto& rootCauses = result_.rootCauses;
    for (const Run& run : frontier) {
      if (index_.hasChild(run.entry)) continue;
      const std::size_t room = kRootCauseCapacity - rootCauses.size();
      rootCauses.insert(rootCauses.end(), std::min<std::size_t>(run.count, room), run.entry);
    }
  }

  // The next frontier: every entry that is a child of some position, in
  // ascending table order, once per position it is a child of.
  std::vector<Run> children(const std::vector<Run>& frontier) {
    std::vector<std::uint32_t> touchedPairs;
    for (const Run& run : frontier) {
      const std::size_t pair = ownPair(run.entry);
      if (pairPositions_[pair] == 0) touchedPairs.push_back(static_cast<std::uint32_t>(pair));
      pairPositions_[pair] += run.count;
      entryPositions_[run.entry] += run.count;
    }

    std::vector<Run> next;
    for (std::uint32_t pair : touchedPairs) {
      for (std::uint32_t child : index_.entriesBelow(static_cast<std::int32_t>(pair))) {
        // A position holding the child itself does not count: no entry is
        // its own child.
        std::uint64_t positions = pairPositions_[pair];
        if (ownPair(child) == pair) positions -= entryPositions_[child];
        if (positions > 0) next.push_back({child, capped(positions)});
      }
    }
    std::sort(next.begin(), next.end(),
              [](const Run& a, const Run& b) { return a.entry < b.entry; });

    for (std::uint32_t pair : touchedPairs) pairPositions_[pair] = 0;
    for (const Run& run : frontier) entryPositions_[run.entry] = 0;
    return next;
  }

  std::span<const std::size_t> selectedEntries_;
  CauseChainResult result_;
  const DefinitionIndex& index_;
  const ActiveBits active_;
  const LargeVector<std::uint8_t> cyclic_;
  LargeVector<std::uint64_t> pairPositions_;   // frontier positions per own pair
  LargeVector<std::uint64_t> entryPositions_;  // frontier positions per entry
  LargeVector<std::uint32_t> expandedInPass_;  // cyclic entries only; 0 = not yet
};

}  // namespace

CauseChainResult chainCauses(std::span<const std::size_t> selectedEntries, const ErrorBitList& errorBits,
                             const DefinitionIndex& index) {
  CauseChain chain(selectedEntries, errorBits, index);
  chain.run();
  return chain.take();
}

}  // namespace krlog::analysis
