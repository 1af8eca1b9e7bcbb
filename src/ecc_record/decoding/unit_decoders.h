#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/ecc_log_format.h"
#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/register_reader.h"
#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Decodes one correctable error of a unit from the unit's register dump. It
// maps the ErrorCode to the unit instance (a code outside the unit's range
// fails with the unit's invalid-code message and leaves the row unwritten) and
// fills UNIT, BLK and the unit's fields of the row. It reads registers only
// through rd and does no other I/O; the frame around it loads the dump before
// and appends the row after.
using UnitDecodeFn = Status (*)(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);

// Memory units, one file each: mcu_decoder.cc, llc_decoder.cc, ltc_decoder.cc, vcc_decoder.cc.
Status decodeMcu(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);
Status decodeLlc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);
Status decodeLtc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);
Status decodeVcc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);

// Data paths: cor_decoder.cc, cmn_decoder.cc, vre_decoder.cc.
Status decodeCor(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);
Status decodeCmn(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);
Status decodeVre(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record);

// The DMU branch of the CMN data path decoder (ErrorCode 0x99), in
// dmu_decoder.cc: fills BLK and the fields of the sub-block that logged the
// error. decodeCmn sets UNIT "DMU" around it, and the row is appended after
// it also when only BLK was set.
void decodeDmu(const RegisterReader& rd, EccRecord& record);

// One unit of the recorder: the event name's unit code, the dump the decoder
// reads and the CSV file its rows go to.
struct UnitDecoder {
  std::string_view unitCode;  // token 5 of the event name, compared exactly
  std::string_view dumpName;  // dump <logDirectory>/<errorLogName>/<dumpName>.tbl and .dat
  EccLog log;                 // CSV file <eccLogDirectory>/<csvPrefix>_<log's name>.csv
  UnitDecodeFn decode;
};

// Tried in this order; the first unit code that matches exactly is taken.
inline constexpr std::array<UnitDecoder, 7> kUnitDecoders{{
    {"MCU", "MCU_AT1", EccLog::mcu, decodeMcu},
    {"LLC", "LLC_AT1", EccLog::llc, decodeLlc},
    {"COR", "COREDP_AT1", EccLog::coreDp, decodeCor},
    {"CMN", "CMNDP_AT1", EccLog::cmnDp, decodeCmn},
    {"VRE", "VR_AT1", EccLog::vr, decodeVre},
    {"LTC", "LTC_AT1", EccLog::ltc, decodeLtc},
    {"VCC", "VCC_AT1", EccLog::vcc, decodeVcc},
}};

// The unit whose code equals unitCode exactly, or nullptr.
constexpr const UnitDecoder* findUnitDecoder(std::string_view unitCode) {
  for (const UnitDecoder& unit : kUnitDecoders) {
    if (unit.unitCode == unitCode) return &unit;
  }
  return nullptr;
}

}  // namespace krlog::ecc_record
