#pragma once

#include <string>
#include <string_view>

#include "analysis/core/card_info.h"
#include "analysis/core/event_archive_record.h"

namespace krlog::analysis {

// Line buffer of INFO.txt: longer lines arrive in pieces.
inline constexpr std::size_t kInfoLineBuffer = 1000;

// Removes the blanks (" " only) at the end and then at the start of `text`
// and returns how many it removed; -1 for no text.
int trimBlanks(std::string* text);

// Takes one piece of INFO.txt into `info`. A line that begins with one of the
// keys is split at ":" (runs count as one): the second part is the value; the
// bus id joins its second and third part with ":". A later line replaces an
// earlier value; a key without a value leaves the field unchanged.
void applyInfoLine(std::string_view piece, CardInfo& info);

// Trims the three fields; a field left empty becomes "0" again.
void finishCardInfo(CardInfo& info);

// The card information of the archive's INFO.txt; "0" for what it does not
// give. Never fails.
CardInfo readCardInfo(const EventArchive& archive);

}  // namespace krlog::analysis
