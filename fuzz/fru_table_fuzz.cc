// The FRU table text as the reader program prints it: ":"-separated rows cut
// into pieces, each column kept to its width, and a lookup by code.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/report/fru_table.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FruTable table = parseFruText(text);
  for (const FruEntry& row : table.rows()) {
    if (row.code.size() > kFruColumnWidths[0] || row.reservedChar.size() > kFruColumnWidths[1] ||
        row.unitName.size() > kFruColumnWidths[2] || row.auxText.size() > kFruColumnWidths[3] ||
        row.noteText.size() > kFruColumnWidths[4]) {
      __builtin_trap();
    }
    // Every row's code finds a row with that code.
    auto found = table.findFruEntry(row.code);
    if (!found || table[*found].code != row.code) __builtin_trap();
  }
  (void)table.findFruEntry(text.substr(0, 20));
  return 0;
}
