#pragma once

// Picks the entries of the event unit's top-level summary bits, by the
// SelectionRuleTable and the event's ErrorCode.

#include <cstddef>
#include <string_view>
#include <vector>

#include "analysis/core/error_bit.h"
#include "analysis/faultcode/definition_index.h"

namespace krlog::analysis {

// Primary selection: every definition entry whose own bit lies in a row that
// the ErrorCode enables, in ascending table order, each once. Whether the bit
// was set is not looked at here.
std::vector<std::size_t> selectPrimaryEntries(const DefinitionIndex& index, std::string_view errorCode);

// Fallback selection: for each error bit, in ErrorBitList order, that lies in
// an enabled row, the definition entries that sit at that bit, in table order.
// So it holds the selected entries whose bit was set, in the order the bits
// were found.
std::vector<std::size_t> selectFallbackEntries(const ErrorBitList& errorBits, std::string_view errorCode,
                                               const DefinitionIndex& index);

}  // namespace krlog::analysis
