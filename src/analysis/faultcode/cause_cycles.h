#pragma once

// Finds the active entries whose parent links lead back to themselves. Cause
// chaining expands such an entry in one pass only; in a table without cycles
// no entry is marked and the descent is untouched.

#include <cstdint>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"
#include "analysis/faultcode/active_bits.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

// For each entry, 1 when it is its own ancestor through a chain of active
// entries (each a child of the one before: a different entry whose upper pair
// is the other's own pair), else 0.
LargeVector<std::uint8_t> findCyclicEntries(const DefinitionIndex& index, const ActiveBits& active);

}  // namespace krlog::analysis
