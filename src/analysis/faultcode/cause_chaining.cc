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
  std::int32_t pair;    // the entry's own pair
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
        reached_(findReachedPairs(index, active_, selectedEntries)),
        pairPositions_(reached_.pairNumbered.size(), 0),
        expandedInPass_(reached_.cyclicEntries.size(), 0) {}

  CauseChainResult take() { return std::move(result_); }

  void run() {
    std::vector<Run> frontier;
    for (std::size_t entry : selectedEntries_) {
      if (entry >= index_.entryCount()) continue;
      if (!frontier.empty() && frontier.back().entry == entry) {
        frontier.back().count = capped(frontier.back().count + 1);
      } else {
        frontier.push_back({static_cast<std::uint32_t>(entry), index_.ownPair(entry), 1});
      }
    }
    for (std::uint32_t pass = 1; !frontier.empty(); ++pass) {
      keepActive(frontier, pass);
      recordRootCauses(frontier);
      frontier = children(frontier);
    }
  }

 private:
  // Activity filter: keeps the positions whose own bit is active, in order.
  void keepActive(std::vector<Run>& frontier, std::uint32_t pass) {
    const std::vector<std::uint32_t>& cyclic = reached_.cyclicEntries;
    std::erase_if(frontier, [&](const Run& run) {
      if (!active_.isPairActive(run.pair)) return true;
      const auto at = std::lower_bound(cyclic.begin(), cyclic.end(), run.entry);
      if (at != cyclic.end() && *at == run.entry) {
        std::uint32_t& expanded = expandedInPass_[static_cast<std::size_t>(at - cyclic.begin())];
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
    std::vector<std::uint32_t> touched;  // numbers of the frontier's own pairs
    for (const Run& run : frontier) {
      const std::uint32_t number = reached_.numberOfPair[static_cast<std::size_t>(run.pair)];
      if (pairPositions_[number] == 0) touched.push_back(number);
      pairPositions_[number] += run.count;
    }

    std::vector<Run> sorted;  // the frontier by entry, made when first needed
    std::vector<Run> next;
    for (std::uint32_t number : touched) {
      const std::int32_t pair = reached_.pairNumbered[number];
      for (std::uint32_t child : index_.entriesBelow(pair)) {
        // A position holding the child itself does not count: no entry is
        // its own child.
        std::uint64_t positions = pairPositions_[number];
        const std::int32_t childPair = index_.ownPair(child);
        if (childPair == pair) {
          if (sorted.empty()) sorted = sortedByEntry(frontier);
          positions -= positionsOf(sorted, child);
        }
        if (positions > 0) next.push_back({child, childPair, capped(positions)});
      }
      pairPositions_[number] = 0;
    }
    return sortedByEntry(std::move(next));
  }

  static bool byEntry(const Run& a, const Run& b) { return a.entry < b.entry; }

  static std::vector<Run> sortedByEntry(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), byEntry);
    return runs;
  }

  // The positions that `entry` holds among `runs`, which are sorted by entry.
  static std::uint64_t positionsOf(const std::vector<Run>& runs, std::uint32_t entry) {
    const auto [first, last] = std::equal_range(runs.begin(), runs.end(), Run{entry, 0, 0}, byEntry);
    std::uint64_t positions = 0;
    for (auto at = first; at != last; ++at) positions += at->count;
    return positions;
  }

  std::span<const std::size_t> selectedEntries_;
  CauseChainResult result_;
  const DefinitionIndex& index_;
  const ActiveBits active_;
  const ReachedPairs reached_;
  std::vector<std::uint64_t> pairPositions_;   // frontier positions per reached pair
  std::vector<std::uint32_t> expandedInPass_;  // per cyclic entry; 0 = not yet
};

}  // namespace

CauseChainResult chainCauses(std::span<const std::size_t> selectedEntries, const ErrorBitList& errorBits,
                             const DefinitionIndex& index) {
  CauseChain chain(selectedEntries, errorBits, index);
  chain.run();
  return chain.take();
}

}  // namespace krlog::analysis
