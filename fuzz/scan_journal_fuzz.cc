// The scan's journal as read back after a kill: anything it accepts names
// one entry of a folder each and, written again, reads back the same (the
// first form, without a check line, is written again in the current one).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ecc_record/scan/scan_journal.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::optional<ScanJournal> journal = parseScanJournal(content);
  if (!journal) return 0;
  for (std::string_view name : {std::string_view(journal->eventName), std::string_view(journal->csvName)}) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) __builtin_trap();
  }
  const std::string written = formatScanJournal(*journal);
  if (content.starts_with("krlog-ecc-scan 1\n")) {
    const std::optional<ScanJournal> again = parseScanJournal(written);
    if (!again || formatScanJournal(*again) != written) __builtin_trap();
  } else if (written != content) {
    __builtin_trap();
  }
  return 0;
}
