#pragma once

#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/core/eif_register.h"
#include "analysis/report/report_model.h"
#include "analysis/report/suspect_unit.h"

namespace krlog::analysis {

SensorAlert decodeSensorAlert(std::string_view alertWord, std::string_view sensorWord);

// The value text of the sensor row of `sensorId` for a raw 16-bit reading:
// the row's format with the converted value printed as "%.2f" prints a
// double. Empty when no row has that id.
std::string sensorValueText(std::string_view sensorId, unsigned reading);

// Appends the sensor alert of an environment or chip-sensor event, in a group
// of its own. Adds nothing unless the ErrorCode is 49, d1 or 4c, a unit note
// reports an environment error of level 4 or 5, and both EIF words (the first
// two of `eifRegisters`, in the order of kEifAddresses) are present.
void appendSensorAlert(std::string_view errorCode, std::span<const EifRegister> eifRegisters,
                       const NoteFlags& flags, std::vector<ReportNote>& notes);

}  // namespace krlog::analysis
