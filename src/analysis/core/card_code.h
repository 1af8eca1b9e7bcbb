#pragma once

// The card-level fault code: the whole card is always a suspect, with a
// likelihood of 100 percent, as the last group of every run's list.

#include <cstdint>
#include <string_view>

#include "analysis/core/fault_code_list.h"

namespace krlog::analysis {

inline constexpr std::string_view kCardCode = "fruKR";
inline constexpr std::uint16_t kCardCodePercent = 100;

// One group holding the single record "fruKR" at 100 percent.
FaultCodePiece buildCardCode();

}  // namespace krlog::analysis
