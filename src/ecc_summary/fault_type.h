#pragma once

#include <array>
#include <string_view>

namespace krlog::ecc_summary {

// One fault type the viewer can summarise: the name of its CSV log, the tag of
// its report title, and the unit part of the names of the recorder's CSV logs
// that hold the same errors (the chip controller memory errors shown as "ARM"
// are recorded in the VCC logs).
struct FaultType {
  int number;
  std::string_view fileName;
  std::string_view titleTag;
  std::string_view recorderFileSuffix;
};

inline constexpr std::array<FaultType, 7> kFaultTypes{{
    {1, "MCU_AT1.csv", "MCU", "_MCU_AT1.csv"},
    {2, "LLC_AT1.csv", "LLC", "_LLC_AT1.csv"},
    {3, "VR_AT1.csv", "VR", "_VR_AT1.csv"},
    {4, "LTC_AT1.csv", "LTC", "_LTC_AT1.csv"},
    {5, "ARM_AT1.csv", "ARM", "_VCC_AT1.csv"},
    {6, "COREDP_AT1.csv", "CORE_DP", "_COREDP_AT1.csv"},
    {7, "CMNDP_AT1.csv", "CMN_DP", "_CMNDP_AT1.csv"},
}};

// The fault type with this number, or nullptr outside 1 to 7.
constexpr const FaultType* findFaultType(int number) {
  for (const FaultType& type : kFaultTypes) {
    if (type.number == number) return &type;
  }
  return nullptr;
}

}  // namespace krlog::ecc_summary
