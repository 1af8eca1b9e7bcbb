#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

// The history's console forms. Every field is written as stored, with each
// control character (below 0x20, 0x7f, and U+0080 to U+009F) and each byte
// that is not part of a UTF-8 character as "?" so that a value cannot break
// a line or act on a terminal.

// One verdict on one line, fields two blanks apart:
//   time, log number, "KR" and the card, serial number ("-" when none),
//   title ("-" when none), then for a result the unit blamed most and its
//   percent ("KR 100%", "-" when none), "host N%", "N note(s)";
//   for a failed analysis "failed: <error kind>". A superseded verdict ends
//   with "  (superseded)".
// e.g. "170102,12:34:56  00012  KR1  SN0001  ERROR CORE [CORE03]  KR 100%  host 0%  1 note"
std::string historyLine(const Verdict& verdict);

// The line a scan prints for the event it analysed: log number, category
// ("-" when none), then the unit blamed most and its percent ("KR 100%",
// "-" when none) or "failed: <error kind>", fields two blanks apart.
// e.g. "00012  ERR_CORE  KR 100%", "00099  -  failed: archiveMissing"
std::string scanLine(std::string_view logNumber, const VerdictColumns& columns);

// The verdicts one line each, in the order given (history() gives them
// newest first), no header.
std::string historyText(std::span<const Verdict> verdicts);

// The verdicts as one JSON array of the stored documents, in the order given,
// indented by two blanks, with a newline at the end ("[]\n" when empty). A
// stored text that is not JSON, or nests deeper than 256 arrays and objects,
// stands as null. Control characters, DEL and
// U+0080 to U+009F included, are written as \u escapes.
std::string historyJson(std::span<const Verdict> verdicts);

// Per card and serial number (a failed analysis, which names no serial
// number, counts under "-"), in order of card number (numbers of digits in
// numeric order first) then serial number:
//   "KR<card>  <serial>: <n> event(s) (<category> <count>, ... by count,
//    then name), <f> failed"
//   "  latest: " and the history line of the card's newest verdict.
// The categories count the results ("-" for an unknown one), so that they
// and the failed analyses add up to the events; without a result the
// parenthesis is left out. Only current verdicts are counted; the counts
// agree with the lines of historyText over the same verdicts.
std::string historySummaryText(std::span<const Verdict> verdicts);
// The same as a JSON array of {"card", "serialNumber" ("" when none),
// "events" (total), "categories" {name: count}, "failed", "latest" (the
// stored document)}, written as historyJson writes.
std::string historySummaryJson(std::span<const Verdict> verdicts);

}  // namespace krlog::analysis
