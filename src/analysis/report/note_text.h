#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/report/report_model.h"

namespace krlog::analysis {

// The texts the renderers show for the notes of a result.

// The "Log data" text of two register words: sixteen characters of each, in
// four groups of eight, after `opening` (which carries the open bracket and
// the colon). A register the dumps did not hold has an empty text; its places,
// and any place past the end of a shorter text, are shown as "-" so that the
// line keeps its four groups and never carries a NUL byte or a digit the
// card did not report.
std::string logDataText(std::string_view opening, std::string_view first, std::string_view second);

// The first line of a note (for a unit, the failure its code stands for);
// empty for a group end and a sensor alert, whose lines sensorAlertLines gives.
std::string noteHeadline(const ReportNote& note);

// The lines of a sensor alert: its log data, then the kind line, the alert
// title and the value where they are not empty, then the rail alerts.
std::vector<std::string> sensorAlertLines(const SensorAlert& alert);

}  // namespace krlog::analysis
