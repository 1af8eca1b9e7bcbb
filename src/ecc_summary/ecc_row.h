#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/ecc_log_format.h"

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
  // The error location: UNIT, BLK, POS, ADR and SYND as they stand in the
  // line, commas between. Two rows share a location exactly when these texts
  // are equal, since no field holds a comma.
  Text location;
};

// A row that points into the line it was read from.
using EccRowView = BasicEccRow<std::string_view>;
// A row that owns its texts, kept after its line is gone.
using EccRow = BasicEccRow<std::string>;

EccRow toOwnedRow(const EccRowView& row);

// Reads one line (without its newline) of the viewer's 14-column layout:
// DATE, ERR_NO, CPUID, UNIT, BLK, POS, ADR, SYND, ETC, DATA0, DATA1, ECC, OVF,
// CNT. Fields are split at every ",": two commas in a row give an empty field.
// Fields of a row in the viewer's own logs and in the recorder's logs.
inline constexpr std::size_t kViewerFieldCount = 14;
inline constexpr std::size_t kRecorderFieldCount = kEccColumnCount;

// False for a line with fewer than 14 fields, which holds no row; fields
// after the 14th are ignored. The row points into the line.
bool parseViewerLine(std::string_view line, EccRowView& row);

// Reads one line of the recorder's 15-column layout, which has KR_NO second:
// the card name goes to `cardName`, the other columns to the row. False for
// a line with fewer than 15 fields.
bool parseRecorderLine(std::string_view line, std::string_view& cardName, EccRowView& row);

// The column-name line at the top of a CSV log: its CPUID field is "CPUID".
bool isHeaderRow(const EccRowView& row);

// Equality of two short texts, compared a word at a time: the counting
// compares chip serial numbers and locations once per row.
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    std::uint64_t wordA, wordB;
    std::memcpy(&wordA, a.data() + i, 8);
    std::memcpy(&wordB, b.data() + i, 8);
    if (wordA != wordB) return false;
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A number that equal locations share and different ones almost never do:
// the counting compares it before the texts.
inline std::uint64_t locationFingerprint(std::string_view location) {
  std::uint64_t head = 0, tail = 0;
  if (location.size() >= 8) {
    std::memcpy(&head, location.data(), 8);
    std::memcpy(&tail, location.data() + location.size() - 8, 8);
  } else {
    std::memcpy(&head, location.data(), location.size());
  }
  return (head * 0x9E3779B97F4A7C15ULL) ^ tail ^ (location.size() << 56);
}

}  // namespace krlog::ecc_summary
