#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlog::ecc_summary {

// One logged correctable error as the viewer sees it: the CSV columns without
// KR_NO. Texts are kept whole, whatever their length; OVF and MASK (the CNT
// column, the hardware error counter) are read as decimal numbers.
template <class Text>
struct BasicEccRow {
  Text date;
  Text logNo;
  Text cpuid;
  Text unit;
  Text blk;
  Text pos;
  Text adr;
  Text synd;
  Text etc;
  Text data0;
  Text data1;
  Text ecc;
  std::int32_t ovf = 0;
  std::int32_t mask = 0;
};

// A row that points into the line it was read from.
using EccRowView = BasicEccRow<std::string_view>;
// A row that owns its texts, kept after its line is gone.
using EccRow = BasicEccRow<std::string>;

EccRow toOwnedRow(const EccRowView& row);

// A row of the recorder's layout: the card name from its KR_NO column and the
// other columns.
struct RecorderRowView {
  std::string_view cardName;
  EccRowView row;
};

// Reads one line (without its newline) of the viewer's 14-column layout:
// DATE, ERR_NO, CPUID, UNIT, BLK, POS, ADR, SYND, ETC, DATA0, DATA1, ECC, OVF,
// CNT. Fields are split at every ",": two commas in a row give an empty field.
// A line with fewer than 14 fields is no row (nullopt); fields after the 14th
// are ignored.
std::optional<EccRowView> parseViewerLine(std::string_view line);

// Reads one line of the recorder's 15-column layout, with KR_NO second.
// A line with fewer than 15 fields is no row.
std::optional<RecorderRowView> parseRecorderLine(std::string_view line);

// The column-name line at the top of a CSV log: its CPUID field is "CPUID".
bool isHeaderRow(const EccRowView& row);

}  // namespace krlog::ecc_summary
