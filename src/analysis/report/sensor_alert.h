#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/analysis_state.h"
#include "analysis/report/note_output.h"
#include "analysis/report/suspect_list.h"

namespace krlog::analysis {

// A sensor alert decoded from the two EIF words: the alert word (register
// 805080F0: rail alert mask in digits 12-14, alert kind in digits 15-16) and
// the sensor word (register 805080F8: sensor id in digits 1-2, raw reading in
// digits 3-6). Digits count from 1, the most significant first.
struct SensorAlert {
  std::string logData;      // "(Log data : ...)" with both words
  std::string kindLine;     // empty for kinds without one
  std::string alertTitle;   // empty unless a sensor row matched
  std::string valueText;    // empty unless a sensor row matched
  std::vector<std::string> railAlerts;  // most significant rail first
};

SensorAlert decodeSensorAlert(std::string_view alertWord, std::string_view sensorWord);

// The value text of the sensor row of `sensorId` for a raw 16-bit reading:
// the row's format with the converted value printed as "%.2f" prints a
// double. Empty when no row has that id.
std::string sensorValueText(std::string_view sensorId, unsigned reading);

// Appends the sensor alert lines of an environment or chip-sensor event. Adds
// nothing unless the ErrorCode is 49, d1 or 4c, a unit note reports an
// environment error of level 4 or 5, and both EIF words are present.
void appendSensorAlert(const AnalysisState& state, const NoteFlags& flags, NoteLines& out);

}  // namespace krlog::analysis
