// CSV rows as the viewer reads them, in its own 14-column layout and in the
// recorder's 15-column one; a row's fields point into its line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecc_summary/ecc_row.h"

using namespace krlog::ecc_summary;

namespace {

bool inside(std::string_view field, std::string_view line) {
  return field.empty() || (field.data() >= line.data() && field.data() + field.size() <= line.data() + line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  EccRowView row;
  if (parseViewerLine(line, row)) {
    if (!inside(row.date, line) || !inside(row.ecc, line) || !inside(row.location, line)) __builtin_trap();
    (void)isHeaderRow(row);
    EccRow owned = toOwnedRow(row);
    (void)locationFingerprint(owned.location);
    if (!sameText(owned.location, owned.location)) __builtin_trap();
  }
  std::string_view cardName;
  EccRowView recorderRow;
  if (parseRecorderLine(line, cardName, recorderRow)) {
    if (!inside(cardName, line) || !inside(recorderRow.location, line)) __builtin_trap();
    (void)locationFingerprint(toOwnedRow(recorderRow).location);
  }
  return 0;
}
