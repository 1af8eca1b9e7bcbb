#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace krlog::ecc_record {

// One row of a unit's ECC log. The driver fills the identity texts; the unit's
// decoder fills the rest. Byte fields are written first byte first, two
// upper-case hexadecimal digits a byte; a field left alone is written as zeros.
struct EccRecord {
  std::string date;   // DATE: event time stamp YYMMDDhhmmss
  std::string krNo;   // KR_NO: card id from the event name
  std::string errNo;  // ERR_NO: log number
  std::string cpuId;  // CPUID: chip serial number from INFO.txt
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

inline constexpr std::string_view kEccLogHeader =
    "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n";

// Error counter of a unit: an overflowed counter reads as OVF 1 and CNT 128,
// otherwise OVF 0 and CNT is the count (a counter byte, or a wider field).
void applyCounterRule(EccRecord& record, std::uint32_t count, bool overflow);

// Stands in a row's texts for a comma, carriage return or newline, so that
// every row has its 15 fields on one line.
inline constexpr char kFieldStandIn = ';';

// The record as one CSV line, newline included; see kFieldStandIn.
std::string formatEccRow(const EccRecord& record);

}  // namespace krlog::ecc_record
