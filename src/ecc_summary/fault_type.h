#pragma once

#include <array>
#include <string_view>

#include "common/ecc_log_format.h"

namespace krlog::ecc_summary {

// One fault type the viewer can summarise: the name of its CSV log, the tag of
// its report title, and the unit log of the recorder's CSV logs that hold the
// same errors (the chip controller memory errors shown as "ARM" are recorded
// in the VCC logs).
struct FaultType {
  int number;
  std::string_view fileName;
  std::string_view titleTag;
  EccLog recorderLog;
};

inline constexpr std::array<FaultType, 7> kFaultTypes{{
    {1, "MCU_AT1.csv", "MCU", EccLog::mcu},
    {2, "LLC_AT1.csv", "LLC", EccLog::llc},
    {3, "VR_AT1.csv", "VR", EccLog::vr},
    {4, "LTC_AT1.csv", "LTC", EccLog::ltc},
    {5, "ARM_AT1.csv", "ARM", EccLog::vcc},
    {6, "COREDP_AT1.csv", "CORE_DP", EccLog::coreDp},
    {7, "CMNDP_AT1.csv", "CMN_DP", EccLog::cmnDp},
}};

// The fault type with this number, or nullptr outside 1 to 7.
constexpr const FaultType* findFaultType(int number) {
  for (const FaultType& type : kFaultTypes) {
    if (type.number == number) return &type;
  }
  return nullptr;
}

}  // namespace krlog::ecc_summary
