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
//   "krlog-ecc-scan 2\ncheck C\nevent NAME\ncsv NAME\noffset N\nlength N\n"
// then the text, where C is the CRC-32 (eight upper-case hexadecimal digits)
// of everything after the check line. The file is replaced whole, never
// written in place, so a journal that fails its check was damaged after it
// was written.
std::string formatScanJournal(const ScanJournal& journal);

// The journal in `content`, or nothing when it does not read back exactly as
// the scan writes one (cut short, bytes changed or added, a name that is not
// one folder entry, numbers out of range or not in the written form, over
// kScanJournalCapacity bytes). A journal of the first form, without the check
// line ("krlog-ecc-scan 1\n" then the event line), as earlier versions left
// it, is read too.
std::optional<ScanJournal> parseScanJournal(std::string_view content);

// CRC-32 (the polynomial of zlib and Ethernet) of `bytes`.
std::uint32_t crc32Of(std::string_view bytes);

}  // namespace krlog::ecc_record
