#pragma once

#include <string>
#include <string_view>

#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

// What the scan knows of an event besides its document: from the log summary
// and the archive's name.
struct VerdictFallbacks {
  std::string eventTime;   // "YYMMDD,hh:mm:ss" from the summary
  std::string cardNumber;  // the summary's
  std::string category;    // the archive name's, "" without an archive
};

// The columns of a verdict, read from the analyser's JSON document `document`
// (text, as --json writes it); each value the document lacks comes from
// `fallbacks`. The unit blamed most is the unit or the host with the larger
// percent (the card on a tie); a percent is an integer from 0 to 100. A
// document with an `error` object is a failed analysis: its error kind, or
// "unknown" when it names none. A document that is not JSON, or not an
// object, gives the fallbacks and the error kind "unreadableDocument".
// Texts are cut to kColumnTextLimit bytes, at the start of a UTF-8
// character. Never throws, whatever the bytes.
inline constexpr std::size_t kColumnTextLimit = 256;
VerdictColumns verdictColumns(std::string_view document, const VerdictFallbacks& fallbacks);

}  // namespace krlog::analysis
