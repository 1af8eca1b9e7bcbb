#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/csv_fields.h"

namespace krlog {

// The ECC CSV log: one file per board and unit in the ECCLOG folder, named
// "<board>_<unit log>.csv" (the board is "<board name>_<serial number>"), a
// column-name line first, then one line per correctable error.

// The units' logs, in the order in which the recorder tries the units.
enum class EccLog : std::size_t { mcu, llc, coreDp, cmnDp, vr, ltc, vcc };
inline constexpr std::array<std::string_view, 7> kEccLogNames{"MCU_AT1",   "LLC_AT1", "COREDP_AT1", "CMNDP_AT1",
                                                              "VR_AT1",    "LTC_AT1", "VCC_AT1"};

constexpr std::string_view eccLogName(EccLog log) { return kEccLogNames[static_cast<std::size_t>(log)]; }

// "<board>_<unit log>.csv".
std::string eccLogFileName(std::string_view board, EccLog log);

// A name read back: the board part may be empty or hold any byte.
struct EccLogFileName {
  std::string_view board;
  EccLog log;
};

// The board and unit log of "<board>_<unit log>.csv", or nothing for any
// other name.
std::optional<EccLogFileName> splitEccLogFileName(std::string_view name);

// The columns of a row, in order.
enum class EccColumn : std::size_t { date, krNo, errNo, cpuId, unit, blk, pos, adr, synd, etc, data0, data1, ecc,
                                     ovf, cnt };
inline constexpr std::size_t kEccColumnCount = 15;

constexpr std::size_t columnIndex(EccColumn column) { return static_cast<std::size_t>(column); }

// The column-name line, newline included.
inline constexpr std::string_view kEccLogHeader =
    "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n";

// One row as written. Byte fields are written first byte first, two
// upper-case hexadecimal digits a byte; a field left alone is written as
// zeros. OVF and CNT are written in decimal.
struct EccLogRow {
  std::string date;   // DATE: event time YYMMDDhhmmss
  std::string krNo;   // KR_NO: card id from the event name
  std::string errNo;  // ERR_NO: log number
  std::string cpuId;  // CPUID: chip serial number
  std::string unit;   // UNIT: unit instance, e.g. "MCU3", "LLC07", "CORE12"
  std::string blk;    // BLK: block within the unit, or the unit's X marker
  std::uint8_t pos = 0;
  std::array<std::uint8_t, 4> adr{};
  std::array<std::uint8_t, 2> synd{};
  std::array<std::uint8_t, 4> etc{};
  std::array<std::uint8_t, 8> data0{};
  std::array<std::uint8_t, 8> data1{};
  std::array<std::uint8_t, 2> ecc{};
  std::int32_t ovf = 0;
  std::int32_t cnt = 0;
};

// Stands in a row's texts for a comma, carriage return or newline, so that
// every row has its 15 fields on one line.
inline constexpr char kFieldStandIn = ';';

// The row as one line, newline included; see kFieldStandIn.
std::string formatEccRow(const EccLogRow& row);

// A line's first 15 fields.
using EccRowFields = CsvFields<kEccColumnCount>;

// Whether the line holds exactly the 15 fields of a row, as every line the
// recorder writes does.
inline bool holdsExactlyOneRow(const EccRowFields& fields) {
  return fields.count() == kEccColumnCount && !fields.more();
}

}  // namespace krlog
