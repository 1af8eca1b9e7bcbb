#pragma once

// Cause chaining: the descent from the event unit's summary entries, level by
// level, through the bits that were found set, down to the root causes.
//
// Pass by pass, the frontier (first the selected entries, in their order) is
// cut to the entries whose own bit is active; each of those with no child in
// the whole table is a root cause, in frontier order; the children of all of
// them, in ascending table order, form the next frontier. A child of several
// frontier positions (entries sharing an own pair, or one entry standing
// twice) stands in the next frontier once per such position, in adjacent
// places, and is tested, expanded and recorded that many times.
//
// Guards:
// - an entry that is its own ancestor through active entries is expanded in
//   one pass only, so a cyclic table cannot keep the descent running; in a
//   table without such cycles no entry is affected;
// - rootCauses keeps the first kRootCauseCapacity root causes; more can only
//   come from entries sharing own pairs, whose repeats multiply per level.
//   Repeats are carried as counts, so they cost no time however many there are.

#include <cstddef>

#include <span>
#include <vector>

#include "analysis/core/error_bit.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

inline constexpr std::size_t kRootCauseCapacity = 262144;

struct CauseChainResult {
  std::vector<std::size_t> rootCauses;
  bool causeFound = false;  // a selected entry's own bit is active
};

// The root causes below the selected entries, through the bits found set.
CauseChainResult chainCauses(std::span<const std::size_t> selectedEntries, const ErrorBitList& errorBits,
                             const DefinitionIndex& index);

}  // namespace krlog::analysis
