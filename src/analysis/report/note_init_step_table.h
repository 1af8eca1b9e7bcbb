/*
 * Maps the start of an initialisation step word to the step's display text, so that a word such as
 * 03021F000000000E, whose first six digits are 03021F, is explained as step 3.2.31.
 */
#pragma once

#include <array>

namespace krlog::analysis {

// An initialisation step the card's firmware reports in the first six digits
// of its step word: "030", the stage digit and the step number in two
// hexadecimal digits (upper-case letters only).
struct InitStep {
  // Six characters without the rest of the step word; a lookup has to cut the word to this length
  // before comparing.
  const char* key;
  const char* text;
};

// Rows ascend by key, and the number in the text follows from it: in 03021F the stage digit 2
// gives 3.2 and hexadecimal 1F gives 31. A new row needs the array size raised too: a size larger
// than the list leaves entries with null key and text, and a smaller one does not compile.
inline constexpr std::array<InitStep, 33> kInitStepTable = {{
    {"030217", "3.2.23 PLL_PEU initializing"},
    {"030218", "3.2.24 SBus Master initializing (2)"},
    {"030219", "3.2.25 eFuse initializing (2)"},
    {"03021A", "3.2.26 Reset REI/BIST (2)"},
    {"03021B", "3.2.27 Load Repair Pattern (2)"},
    {"03021C", "3.2.28 Execute BIST (2)"},
    {"03021D", "3.2.29 SRAM clear (2)"},
    {"03021E", "3.2.30 Sensor initializing (1)"},
    {"03021F", "3.2.31 Download SBus Master firmware"},
    {"030220", "3.2.32 PCIe initializing [Gen5]"},
    {"030301", "3.3.1 Check PCIe Link Status"},
    {"030302", "3.3.2 VRM Calibration"},
    {"030303", "3.3.3 PLL_MCU initializing"},
    {"030304", "3.3.4 MCU initializing"},
    {"030305", "3.3.5 PLL_2G initializing"},
    {"030306", "3.3.6 SRAM10 BIST"},
    {"030307", "3.3.7 SBus Master initializing (3)"},
    {"030308", "3.3.8 eFuse initializing (3)"},
    {"030309", "3.3.9 Reset REI/BIST (3)"},
    {"03030A", "3.3.10 Load Repair Pattern (3)"},
    {"03030B", "3.3.11 Execute BIST (3)"},
    {"03030C", "3.3.12 SRAM clear (3)"},
    {"03030D", "3.3.13 HBM initializing"},
    {"03030E", "3.3.14 Initial value settings"},
    {"03030F", "3.3.15 Enabling Error Reporting"},
    {"030310", "3.3.16 ARM1 initializing"},
    {"030311", "3.3.17 ARM1 Firmware transfer"},
    {"030312", "3.3.18 ARM2 initializing"},
    {"030313", "3.3.19 ARM2 Firmware transfer"},
    {"030314", "3.3.20 Sensor initializing (2)"},
    {"030315", "3.3.21 SENSOR monitoring"},
    {"030316", "3.3.22 Simplified test"},
    {"030317", "3.3.23 HeartBeat communication"},
}};

}  // namespace krlog::analysis
