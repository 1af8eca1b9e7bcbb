#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlog::ecc_record {

// What the scan is about to append for one event, written down and synced
// before the first byte goes to the CSV file: after a kill, the CSV file's
// bytes at `offset` tell whether the row went out.
struct ScanJournal {
  std::string eventName;  // the event's folder name
  std::string csvName;    // the CSV file's name in ECCLOG
  std::uint64_t offset = 0;  // the file's size when the text was appended
  std::string text;          // exactly what was appended (header, newline, row)
};

// Longest journal file the scan reads: names of a folder entry each, a row
// with its header.
inline constexpr std::size_t kScanJournalCapacity = 4096;

// The journal file's content:
//   "krlog-ecc-scan 1\nevent NAME\ncsv NAME\noffset N\nlength N\n" then the text.
std::string formatScanJournal(const ScanJournal& journal);

// The journal in `content`, or nothing when it is not one whole journal
// (cut short, text of another length, a name that is not one folder entry,
// numbers out of range, over kScanJournalCapacity bytes).
std::optional<ScanJournal> parseScanJournal(std::string_view content);

}  // namespace krlog::ecc_record
