#pragma once

// The part of the table that cause chaining can reach, and the cycles in it.
// From the active entries among the selected ones, a search follows each
// active entry to its own pair and each pair to the active entries that
// report into it. The pairs it reaches are numbered in the order it reaches
// them, so that the descent can keep a count per pair in a list of that
// length. Cause chaining expands an entry that is its own ancestor in one pass
// only; in a table without such cycles none is found and the descent is
// untouched.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/faultcode/active_bits.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

struct ReachedPairs {
  static constexpr std::uint32_t kNotReached = ~std::uint32_t{0};

  std::vector<std::uint32_t> numberOfPair;  // kNotReached for a pair not reached
  std::vector<std::int32_t> pairNumbered;
  // The reached entries that are their own ancestors through a chain of
  // active entries (each a child of the one before: a different entry whose
  // upper pair is the other's own pair), ascending.
  std::vector<std::uint32_t> cyclicEntries;
};

ReachedPairs findReachedPairs(const DefinitionIndex& index, const ActiveBits& active,
                              std::span<const std::size_t> startEntries);

}  // namespace krlog::analysis
