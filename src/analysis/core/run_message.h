#pragma once

#include <span>
#include <string>
#include <string_view>

namespace krlog::analysis {

// What a run has to say besides its report, as data. Every stage hands its
// failure back as one of these; the renderers (report/) alone turn it into
// text for the run's output mode.
enum class MessageKind {
  wrongArguments,      // the command line is not "log_number [log_directory | -syslog]"
  summaryFileMissing,  // no log summary in the log folder
  logNumberMissing,    // the log summary has no line for the log number
  programFileOpen,     // the definition table cannot be read
  logDirectoryOpen,    // the event's data folder cannot be opened
  archiveMissing,      // no archive of the event in its data folder
  archiveUnreadable,   // the archive is damaged, truncated or not a regular file
  fruTableOpen,        // the FRU table cannot be read
  // These end the run with no text at all.
  patternInvalid,         // the archive name pattern does not compile
  archivePassNotStarted,  // the decompressor or tar could not be started
  outOfMemory,            // a table or list outgrew the memory
};

struct RunMessage {
  MessageKind kind;
  // The number a system-log line is filed under ("LOG_NO.<logNumber>: ").
  std::string logNumber;
  // Appended to the message's first line (the archive's path), or empty.
  std::string detail;
};

// A message's text, one line per element, without newlines, as the system log
// shows it. On the console every line after the first is indented by eight
// spaces.
struct MessageText {
  MessageKind kind;
  // Written to standard error in every output mode: the run never knew which
  // mode was meant.
  bool alwaysStandardError;
  std::span<const std::string_view> lines;
};

const MessageText& messageText(MessageKind kind);

// The command-line argument that selects system-log output.
inline constexpr std::string_view kSyslogArgument = "-syslog";

}  // namespace krlog::analysis
