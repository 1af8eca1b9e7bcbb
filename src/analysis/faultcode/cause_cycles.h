#pragma once

// The part of the table that cause chaining can reach, and the cycles in it.
//
// Starting from the active entries among the selected ones, a depth-first
// search follows each active entry to its own pair and each pair to the
// active entries that report into it. The pairs it reaches are numbered in the
// order it reaches them, so that the descent can keep a count per pair in a
// list of that length. Cause chaining expands an entry that is its own
// ancestor in one pass only; in a table without such cycles none is found and
// the descent is untouched.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"
#include "analysis/faultcode/active_bits.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

class CauseCycles {
 public:
  static constexpr std::uint32_t kNotReached = ~std::uint32_t{0};

  CauseCycles(const DefinitionIndex& index, const ActiveBits& active, std::span<const std::size_t> startEntries);

  // How many pairs were reached; their numbers run from 0 to one less.
  std::size_t reachedCount() const { return reachedPairs_.size(); }
  // The number of a reached pair, or kNotReached.
  std::uint32_t numberOf(std::int32_t pair) const { return numbers_[static_cast<std::size_t>(pair)]; }
  // The pair numbered `number`.
  std::int32_t pairNumbered(std::uint32_t number) const { return reachedPairs_[number]; }

  // The reached entries that are their own ancestors through a chain of
  // active entries (each a child of the one before: a different entry whose
  // upper pair is the other's own pair), ascending.
  const std::vector<std::uint32_t>& cyclicEntries() const { return cyclic_; }

 private:
  struct Frame {
    std::uint32_t number;
    std::size_t nextChild;
  };

  void visitFrom(std::int32_t pair);
  void open(std::int32_t pair);
  void closeComponent(std::uint32_t root);

  const DefinitionIndex& index_;
  const ActiveBits& active_;
  LargeVector<std::uint32_t> numbers_;      // by pair
  std::vector<std::int32_t> reachedPairs_;  // by number
  // By number, for the search (Tarjan's strongly connected components): the
  // lowest number reachable through the search tree and one back edge, and
  // how many active entries sit at the pair and report into it.
  std::vector<std::uint32_t> low_;
  std::vector<std::uint8_t> onStack_;
  std::vector<std::uint32_t> selfReports_;
  std::vector<std::uint32_t> stack_;
  std::vector<Frame> frames_;
  std::vector<std::uint32_t> cyclic_;
};

}  // namespace krlog::analysis
