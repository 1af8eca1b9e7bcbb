#pragma once

// Every text of the scan's alert thresholds: the refusals of a threshold
// file and the system-log warning of a crossing.

namespace krlog::ecc_record::threshold_text {

// A problem of the file as a whole: path, what is wrong.
inline constexpr const char* kFileProblem = "Error: %s: %s\n";
// A problem of one line: path, line number, what is wrong.
inline constexpr const char* kLineProblem = "Error: %s:%zu: %s\n";

inline constexpr const char* kSymbolicLink = "is a symbolic link";
inline constexpr const char* kNotRegularFile = "not a regular file";
inline constexpr const char* kCannotRead = "cannot read file";
inline constexpr const char* kWritableByOthers = "writable by every user";
inline constexpr const char* kWritableByGroup = "writable by its group";
inline constexpr const char* kOwnedByOther = "belongs to another user than root";
inline constexpr const char* kFolderNotSafe = "in a folder that another user than root can write";
inline constexpr const char* kTooLarge = "larger than %zu bytes";

inline constexpr const char* kLineTooLong = "line longer than %zu characters";
inline constexpr const char* kUnknownType = "unknown fault type '%s' (%s)";
inline constexpr const char* kTypeTwice = "%s set again (first on line %zu)";
inline constexpr const char* kMissingCount = "%s needs a count and a window, or off";
inline constexpr const char* kMissingWindow = "%s needs a window after the count";
inline constexpr const char* kBadCount = "bad count '%s' (a whole number from 1 to %u)";
inline constexpr const char* kBadWindow = "bad window '%s' (seconds, or a number with s, m, h or d; 1 s to %u d)";
inline constexpr const char* kTrailing = "unexpected '%s' at the end (a comment takes a line of its own)";

// The warning sent when a location crosses its threshold: card (KR_NO),
// UNIT, BLK, POS, ADR, SYND, count, window in seconds, the board name and
// serial number of the CSV file, the unit log.
inline constexpr const char* kCrossed =
    "ECC threshold crossed: %s %s location BLK=%s POS=%s ADR=%s SYND=%s: %u errors within %u s (board %s, %s log)";

}  // namespace krlog::ecc_record::threshold_text
