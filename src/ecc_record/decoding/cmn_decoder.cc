// Common data path decoder: correctable errors on the fabric between the
// last-level-cache banks, the memory controllers and the I/O units. The
// ErrorCode names the path (a cache bank, a memory controller, the PCI Express
// controller or the DMU); each path's decoder finds the logged entry.

#include <array>
#include <cstdint>
#include <string_view>

#include "ecc_record/decoding/datapath_fill.h"
#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

using namespace datapath;

// Bit numbers in this file count from the least significant end (bit 0
// lowest); bytes B0 (bits 63..56) to B7 (bits 7..0). Fills are read in the
// order of their pieces.

// --- LLC data path: bank k, registers at + k × 0x2000 ---------------------

constexpr std::uint32_t kLlcPathBase = 0x80560800;  // X0; X1 + 0x10, X2 + 0x200, X3 + 0x210
constexpr std::uint32_t kLlcPathStride = 0x2000;
constexpr std::uint32_t X0 = 0x000, X1 = 0x010, X2 = 0x200, X3 = 0x210;

struct LlcPathEntry {
  std::uint32_t flagRegister;
  unsigned flagBit;
  std::string_view blk;
  Fill fill;
};
constexpr std::array<LlcPathEntry, 2> kLlcPathEntries{{
    {X0, 55, "D", fill({put(Field::pos, 0, bits(X1, 49, 48)),
                        put(Field::synd, 0, bits(X1, 47, 39))},
                       counterByte(X1, 0))},
    {X2, 60, "M", fill({put(Field::pos, 0, bits(X3, 52, 48)),
                        put(Field::synd, 1, byte(X3, 2))},
                       counterByte(X3, 0))},
}};

void decodeLlcPath(const RegisterReader& rd, unsigned bank, EccRecord& record) {
  RegisterWindow x(rd, kLlcPathBase + bank * kLlcPathStride);
  constexpr std::array<std::uint32_t, 4> kRead{X0, X1, X2, X3};
  x.read(kRead);
  for (const LlcPathEntry& entry : kLlcPathEntries) {
    if (!x[entry.flagRegister].bit(entry.flagBit)) continue;
    record.blk = entry.blk;
    applyFill(x, entry.fill, record);
    return;
  }
  record.blk = "LLCX";
}

// --- MCU data path: controller n, channel i at + n × 0x2000 + i × 0x200 ----

constexpr std::uint32_t kMcuPathBase = 0x80551090;
constexpr std::uint32_t kMcuPathStride = 0x2000;
constexpr std::uint32_t kMcuChannelStride = 0x200;
constexpr unsigned kMcuChannelCount = 8;
constexpr std::uint32_t Y0 = 0x00, Y1 = 0x20, Z0 = 0x50, Z1 = 0x60, Z2 = 0xD8;

// The two kinds a channel logs, tried in order: set in Y0, clear in Y1.
struct McuPathKind {
  unsigned flagBit;
  Fill fill;
};
constexpr std::array<McuPathKind, 2> kMcuPathKinds{{
    {63, fill({put(Field::pos, 0, bits(Z2, 55, 52)),
               put(Field::adr, 2, bits(Z0, 55, 47)),
               put(Field::synd, 1, byte(Z1, 0))},
              counterByte(Z0, 0))},
    // ADR = Z0.B5 × 2.
    {62, fill({put(Field::pos, 0, byte(Z2, 2)),
               putAt(Field::adr, 1, byte(Z0, 5)),
               put(Field::synd, 1, byte(Z1, 1))},
              counterByte(Z0, 4))},
}};

void decodeMcuPath(const RegisterReader& rd, unsigned controller, EccRecord& record) {
  for (unsigned channel = 0; channel < kMcuChannelCount; ++channel) {
    RegisterWindow y(rd, kMcuPathBase + controller * kMcuPathStride + channel * kMcuChannelStride);
    constexpr std::array<std::uint32_t, 2> kFlags{Y0, Y1};
    y.read(kFlags);
    for (unsigned kind = 0; kind < kMcuPathKinds.size(); ++kind) {
      const unsigned flagBit = kMcuPathKinds[kind].flagBit;
      if (!y[Y0].bit(flagBit) || y[Y1].bit(flagBit)) continue;
      constexpr std::array<std::uint32_t, 3> kDetail{Z0, Z1, Z2};
      y.read(kDetail);
      record.blk = formatText("%u%u", channel, kind);
      applyFill(y, kMcuPathKinds[kind].fill, record);
      return;
    }
  }
  record.blk = "MCUX";
}

// --- PEU data path ----------------------------------------------------------

constexpr std::uint32_t kPeuTransmitStatus = 0x80543000;   // P0, bit 63
constexpr std::uint32_t kPeuTransmitMask = 0x80541008;     // P1, bit 0
constexpr std::uint32_t kPeuCompleteStatus = 0x80542418;   // P2, bit 0
constexpr std::uint32_t kPeuCompleteMask = 0x80541808;     // P3, bit 0

// Transmit side ("T"): K1.B5 bits 0..7 flag the lanes; lane j's syndrome is
// K2.B(7 - j) and its data register 0x80543050 - 8 × j.
constexpr std::uint32_t kPeuLaneFlags = 0x80543008;        // K1
constexpr std::uint32_t kPeuLaneSyndromes = 0x80543010;    // K2
constexpr std::uint32_t kPeuLaneData = 0x80543050;
constexpr std::uint32_t kPeuNoLaneData = 0x80543018;
constexpr std::uint8_t kPeuNoLanePos = 15;

void decodePeuTransmit(const RegisterReader& rd, EccRecord& record) {
  record.blk = "T";
  const RegisterValue flags = rd(kPeuLaneFlags);
  const RegisterValue syndromes = rd(kPeuLaneSyndromes);
  std::uint32_t dataRegister = kPeuNoLaneData;
  record.pos = kPeuNoLanePos;
  record.synd[1] = 0xFF;
  for (unsigned lane = 0; lane < 8; ++lane) {
    if (!extractBits(flags.byte(5), lane, lane)) continue;
    record.pos = static_cast<std::uint8_t>(lane);
    record.synd[1] = syndromes.byte(7 - lane);
    dataRegister = kPeuLaneData - 8 * lane;
    break;
  }
  record.data1 = rd(dataRegister).bytes();
  // A 7-bit count in K1.B3, without an overflow test.
  applyCounterRule(record, static_cast<std::uint32_t>(flags.field(38, 32)), false);
}

// Completion side ("C"): entries j = 0 to 7 of two registers, M at
// 0x80543900 + 0x10 × j (bit 56 flags it) and N at M + 8.
constexpr std::uint32_t kPeuEntries = 0x80543900;
constexpr std::uint32_t kPeuEntryStride = 0x10;
constexpr unsigned kPeuEntryCount = 8;
constexpr std::uint32_t kPeuNoEntryData = 0x805439F8;
constexpr std::uint32_t kPeuEntryCounter = 0x80543980;     // O, counter byte B7
constexpr std::uint32_t M = 0x0, N = 0x8;
constexpr Fill kPeuEntryFill = fill({put(Field::synd, 1, byte(M, 1)),
                                     put(Field::adr, 2, bitsOfByte(M, 2, 3, 0)),
                                     put(Field::adr, 3, byte(M, 3)),
                                     put(Field::ecc, 1, byte(M, 5)),
                                     put(Field::data0, 6, bitsOfByte(M, 6, 5, 0)),
                                     put(Field::data0, 7, byte(M, 7)),
                                     put(Field::data1, 0, bytes(N, 0, 6))});

void decodePeuComplete(const RegisterReader& rd, EccRecord& record) {
  record.blk = "C";
  std::array<RegisterValue, kPeuEntryCount> entries{};
  for (unsigned j = 0; j < kPeuEntryCount; ++j) entries[j] = rd(kPeuEntries + kPeuEntryStride * j);
  unsigned flagged = kPeuEntryCount;
  for (unsigned j = 0; j < kPeuEntryCount; ++j) {
    if (entries[j].bit(56)) {
      flagged = j;
      break;
    }
  }
  if (flagged < kPeuEntryCount) {
    record.pos = static_cast<std::uint8_t>(flagged);
    RegisterWindow entry(rd, kPeuEntries + kPeuEntryStride * flagged);
    entry.remember(M, entries[flagged]);
    applyFill(entry, kPeuEntryFill, record);
  } else {
    // No flagged entry: the entry's own fields have no register and stay zero.
    record.pos = kPeuNoLanePos;
    const RegisterValue data = rd(kPeuNoEntryData);
    for (unsigned i = 0; i < 7; ++i) record.data1[i] = data.byte(i);
  }
  applyCounterByte(record, rd(kPeuEntryCounter).byte(7));
}

void decodePeuPath(const RegisterReader& rd, EccRecord& record) {
  const RegisterValue transmitStatus = rd(kPeuTransmitStatus);
  const RegisterValue transmitMask = rd(kPeuTransmitMask);
  const RegisterValue completeStatus = rd(kPeuCompleteStatus);
  const RegisterValue completeMask = rd(kPeuCompleteMask);
  if (transmitStatus.bit(63) && !transmitMask.bit(0)) {
    decodePeuTransmit(rd, record);
  } else if (completeStatus.bit(0) && !completeMask.bit(0)) {
    decodePeuComplete(rd, record);
  } else {
    record.blk = "PEUX";
  }
}

// --- Branches by ErrorCode --------------------------------------------------

enum class Path { llc, mcu, peu, dmu };
struct CommonBranch {
  ErrorCodeRange codes;
  std::string_view unit;
  int digits;  // of the instance number after the unit name; 0 for none
  Path path;
};
constexpr std::array<CommonBranch, 4> kCommonBranches{{
    {{0x80, 0x8F}, "LLC", 2, Path::llc},
    {{0x90, 0x95}, "MCU", 1, Path::mcu},
    {{0x98, 0x98}, "PEU", 0, Path::peu},
    {{0x99, 0x99}, "DMU", 0, Path::dmu},
}};

}  // namespace

Status decodeCmn(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  for (const CommonBranch& branch : kCommonBranches) {
    if (!branch.codes.contains(errorCode)) continue;
    const unsigned instance = branch.codes.instance(errorCode);
    record.unit = branch.digits == 0 ? std::string(branch.unit) : instanceName(branch.unit, instance, branch.digits);
    switch (branch.path) {
      case Path::llc: decodeLlcPath(rd, instance, record); break;
      case Path::mcu: decodeMcuPath(rd, instance, record); break;
      case Path::peu: decodePeuPath(rd, record); break;
      case Path::dmu: decodeDmu(rd, record); break;
    }
    return Status::success();
  }
  // 0x96 and 0x97 lie inside the range the message names but have no path.
  return invalidErrorCode(errorCode, "0x80-99");
}

}  // namespace krlog::ecc_record
