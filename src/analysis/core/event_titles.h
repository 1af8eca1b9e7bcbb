#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

// Console titles name the unit ("ERROR CORE [CORE03]"); system-log titles show
// the ErrorCode in upper case ("ERROR CORE [03]").
enum class TitleForm { console, syslog };

// A row of the EventTitleTable, keyed by the archive's category and ErrorCode.
// `codeKey` is two lower-case hexadecimal digits, or "any" for a row that
// matches on the category alone.
struct EventTitleRow {
  std::string_view category;
  std::string_view codeKey;
  std::string_view consoleTitle;
  std::string_view syslogTitle;
};

enum class EventNameMatch { whole, prefix };

// A row keyed by the log summary's event name: `whole` keys are compared in
// full without regard to case; the `prefix` key matches, case-sensitively, any
// event name that begins with it.
struct EventNameTitleRow {
  std::string_view eventName;
  EventNameMatch match;
  std::string_view consoleTitle;
  std::string_view syslogTitle;
};

std::span<const EventTitleRow> eventTitleRows();
std::span<const EventNameTitleRow> eventNameTitleRows();

// The title of the event with `category` (exact) and `errorCode` (two
// characters, any case); empty when no row matches.
std::string titleFor(std::string_view category, std::string_view errorCode, TitleForm form);

// The title of the log summary's event name; empty when no row matches.
std::string titleForEventName(std::string_view eventName, TitleForm form);

// The report time "YYMMDD,hh:mm:ss" from the archive's YYMMDDhhmmss stamp; a
// shorter stamp leaves the missing characters out, the separators stay.
std::string reportTimeText(std::string_view eventStamp);

// The three heading lines of a console result: the event line, an empty line
// and the log number line.
OutputLines headingLines(std::string_view timeText, std::string_view logNumber,
                                     std::string_view cardNumber, std::string_view title);

}  // namespace krlog::analysis
