#pragma once

#include <string>
#include <string_view>

namespace krlog::analysis {

// Console titles name the unit ("ERROR CORE [CORE03]"); system-log titles show
// the ErrorCode in upper case ("ERROR CORE [03]").
enum class TitleForm { console, syslog };

// The title of the event with `category` (exact) and `errorCode` (two
// characters, any case); empty when no event has them.
std::string titleFor(std::string_view category, std::string_view errorCode, TitleForm form);

// The title of the log summary's event name; empty when no event has them.
std::string titleForEventName(std::string_view eventName, TitleForm form);

// The report time "YYMMDD,hh:mm:ss" from the archive's YYMMDDhhmmss stamp; a
// shorter stamp leaves the missing characters out, the separators stay.
std::string reportTimeText(std::string_view eventStamp);

}  // namespace krlog::analysis
