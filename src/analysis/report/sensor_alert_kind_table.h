#pragma once

#include <array>

namespace krlog::analysis {

// What the lines under an alert's log data show.
enum class AlertLines {
  sensor,  // the kind line, then the sensor's alert title and value
  rails,   // the names of the supply rails out of range
};

// An alert kind by the last two digits of the alert word.
struct AlertKindRow {
  const char* alertKind;
  const char* kindLine;  // nullptr: no kind line
  AlertLines lines;
};

// Kinds not listed show only the log data.
inline constexpr std::array<AlertKindRow, 5> kAlertKindTable = {{
    {"85", "Polling ERROR", AlertLines::sensor},
    {"8D", "Polling ERROR(DC OFF)", AlertLines::sensor},
    {"8B", "ADT7462 ALERT", AlertLines::sensor},
    {"8C", "ADT7411 ALERT", AlertLines::sensor},
    {"8A", nullptr, AlertLines::rails},
}};

}  // namespace krlog::analysis
