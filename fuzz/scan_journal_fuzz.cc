// The scan's journal as read back after a kill: anything it accepts names
// one entry of a folder each and, written again, reads back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecc_record/scan_journal.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::optional<ScanJournal> journal = parseScanJournal(content);
  if (!journal) return 0;
  for (std::string_view name : {std::string_view(journal->eventName), std::string_view(journal->csvName)}) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) __builtin_trap();
  }
  if (formatScanJournal(*journal) != content) __builtin_trap();
  return 0;
}
