/*
 * Holds the fixed wording for each way a run can fail and looks it up by message kind. The line
 * arrays have static storage, so the spans in the table, and the reference messageText returns,
 * stay valid for the whole run. Some kinds have no lines, so a caller must check for that before
 * it touches the first one.
 */
#include "analysis/core/run_message.h"

#include <array>

namespace krlog::analysis {

namespace {

constexpr std::string_view kUsageLine =
    "(usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])";

constexpr std::array<std::string_view, 3> kWrongArguments = {"Error : Wrong arguments.", "Please check arguments.",
                                                             kUsageLine};
constexpr std::array<std::string_view, 3> kSummaryFileMissing = {
    "Error : Not found log summary file in the log directory.", "Please check arguments.", kUsageLine};
constexpr std::array<std::string_view, 2> kLogNumberMissing = {
    "Error : Not found log number in the log summary file.", "Please check log number.(log number:00000 - 99999)"};
constexpr std::array<std::string_view, 1> kProgramFileOpen = {"Error : Program file open error."};
constexpr std::array<std::string_view, 1> kLogDirectoryOpen = {"Error : Log data directory open error."};
constexpr std::array<std::string_view, 2> kArchiveMissing = {
    "Error : Not found log data file in the log directory.",
    "Please check whether there is a log data file in the log directory."};
// Ends in ": " because the message's detail, the archive's path, is appended to this line.
constexpr std::array<std::string_view, 1> kArchiveUnreadable = {"Error : Log data file cannot be read: "};
// Same text as kProgramFileOpen, so the two kinds cannot be told apart by their output.
constexpr std::array<std::string_view, 1> kFruTableOpen = {"Error : Program file open error."};

// The order need not follow the enum, since the lookup compares kinds, but the last entry doubles
// as the fallback. A new kind needs its own row and a larger array size.
const std::array<MessageText, 11> kMessageTexts = {{
    {MessageKind::wrongArguments, true, kWrongArguments},
    {MessageKind::summaryFileMissing, true, kSummaryFileMissing},
    {MessageKind::logNumberMissing, false, kLogNumberMissing},
    {MessageKind::programFileOpen, false, kProgramFileOpen},
    {MessageKind::logDirectoryOpen, false, kLogDirectoryOpen},
    {MessageKind::archiveMissing, false, kArchiveMissing},
    {MessageKind::archiveUnreadable, false, kArchiveUnreadable},
    {MessageKind::fruTableOpen, false, kFruTableOpen},
    {MessageKind::patternInvalid, false, {}},
    {MessageKind::archivePassNotStarted, false, {}},
    {MessageKind::outOfMemory, false, {}},
}};

}  // namespace

const MessageText& messageText(MessageKind kind) {
  for (const MessageText& text : kMessageTexts) {
    if (text.kind == kind) return text;
  }
  // A kind without a row gets the outOfMemory entry, which has no lines and so prints nothing.
  return kMessageTexts.back();
}

}  // namespace krlog::analysis
