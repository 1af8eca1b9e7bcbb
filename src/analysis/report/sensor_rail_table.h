#pragma once

#include <array>

namespace krlog::analysis {

// Supply rail alert names by bit of the 12-bit rail alert mask, most
// significant first: entry 0 is bit 11, entry 11 is bit 0.
inline constexpr std::array<const char*, 12> kRailAlertNames = {{
    "PLL_VDD ALERT",    // bit 11
    "AVDDH ALERT",      // bit 10
    "AVDD ALERT",       // bit 9
    "VDDH ALERT",       // bit 8
    "HBM_VPP3 ALERT",   // bit 7
    "HBM_VPP2 ALERT",   // bit 6
    "HBM_VPP1 ALERT",   // bit 5
    "HBM_VDDC3 ALERT",  // bit 4
    "HBM_VDDC2 ALERT",  // bit 3
    "HBM_VDDC1 ALERT",  // bit 2
    "5V ALERT",         // bit 1
    "CORE VDD ALERT",   // bit 0
}};

}  // namespace krlog::analysis
