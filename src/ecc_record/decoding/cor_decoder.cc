// Core data path decoder: finds which of a core's data path checkers logged a
// correctable error (array, parity, or a status bit of the core's error
// register) and takes its position and counter.

#include <array>
#include <cstdint>

#include "ecc_record/decoding/datapath_fill.h"
#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

using datapath::applyCounterByte;

constexpr ErrorCodeRange kCoreCodes{0x68, 0x79};
constexpr std::uint32_t kCoreBase = 0x80400260;  // a of core 0
constexpr std::uint32_t kCoreStride = 0x8000;

// The twelve registers R1 to R12, at a + offset, all read before any test.
enum Reg : unsigned { R1 = 1, R2, R3, R4, R5, R6, R7, R8, R9, R10, R11, R12, kRegCount };
constexpr std::array<std::int32_t, kRegCount> kRegOffsets{
    0,       // (no R0)
    -0x188,  // R1: status
    -0x1E0,  // R2: mask of R1
    0x410,   // R3
    0x38,    // R4
    0x88,    // R5
    0x0,     // R6
    0x8,     // R7
    -0xB0,   // R8
    0x6B0,   // R9
    0x7B0,   // R10
    0x7B8,   // R11
    0x7C0,   // R12
};

// A byte B(b) of one of the registers.
struct ByteRef {
  Reg reg;
  std::uint8_t byte;
};

// Status bits of R1, tested in this order; each counts when its mask bit in R2
// is clear. Bit numbers count from the least significant end (bit 0 lowest);
// bytes B0 (bits 63..56) to B7 (bits 7..0). The count byte is used whole, with
// no overflow test.
enum class CountFrom { byte, one, byteScan };
struct StatusBit {
  unsigned statusBit;  // in R1
  unsigned maskBit;    // in R2
  std::uint8_t pos;    // the scan's POS base for byteScan
  CountFrom countFrom;
  ByteRef count;
};
constexpr std::array<StatusBit, 10> kStatusBits{{
    {63, 47, 0, CountFrom::byte, {R3, 0}},
    {62, 46, 1, CountFrom::byte, {R3, 1}},
    {61, 45, 2, CountFrom::byte, {R3, 2}},
    {60, 44, 3, CountFrom::byte, {R3, 3}},
    {59, 43, 4, CountFrom::byte, {R4, 1}},
    {58, 42, 5, CountFrom::byte, {R4, 0}},
    {57, 41, 6, CountFrom::byte, {R5, 0}},
    {55, 39, 7, CountFrom::one, {}},
    {54, 38, 8, CountFrom::byte, {R8, 0}},
    {56, 40, 16, CountFrom::byteScan, {}},
}};

// Bit 56: the first non-zero byte of this list gives POS 16 + its place and
// is the count; all zero gives POS 32 and count 1.
constexpr std::array<ByteRef, 8> kScanBytes{{{R6, 0}, {R6, 2}, {R6, 4}, {R6, 6}, {R7, 0}, {R7, 2}, {R7, 4}, {R7, 6}}};
constexpr std::uint8_t kScanEmptyPos = 32;

// Parity checker bytes, ETC[0..3] in this order.
constexpr std::array<ByteRef, 4> kParityBytes{{{R10, 6}, {R10, 7}, {R11, 0}, {R11, 1}}};

std::uint8_t byteOf(const std::array<RegisterValue, kRegCount>& r, ByteRef ref) { return r[ref.reg].byte(ref.byte); }

void decodeStatusBit(const std::array<RegisterValue, kRegCount>& r, const StatusBit& row, EccRecord& record) {
  record.blk = "S";
  record.ovf = 0;
  switch (row.countFrom) {
    case CountFrom::byte:
      record.pos = row.pos;
      record.cnt = byteOf(r, row.count);
      return;
    case CountFrom::one:
      record.pos = row.pos;
      record.cnt = 1;
      return;
    case CountFrom::byteScan:
      for (std::uint8_t place = 0; place < kScanBytes.size(); ++place) {
        const std::uint8_t count = byteOf(r, kScanBytes[place]);
        if (count == 0) continue;
        record.pos = static_cast<std::uint8_t>(row.pos + place);
        record.cnt = count;
        return;
      }
      record.pos = kScanEmptyPos;
      record.cnt = 1;
      return;
  }
}

}  // namespace

Status decodeCor(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kCoreCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0x68-79");
  const unsigned core = kCoreCodes.instance(errorCode);
  record.unit = instanceName("CORE", core, 2);

  const std::uint32_t a = kCoreBase + core * kCoreStride;
  std::array<RegisterValue, kRegCount> r{};
  for (unsigned reg = R1; reg < kRegCount; ++reg) r[reg] = rd(a + static_cast<std::uint32_t>(kRegOffsets[reg]));

  // Array checker.
  if (r[R9].byte(0) != 0) {
    record.blk = "A";
    record.pos = 0;
    record.etc[3] = r[R9].byte(0);
    applyCounterByte(record, r[R9].byte(2));
    return Status::success();
  }
  // Parity checker: any of its four bytes not zero.
  std::array<std::uint8_t, 4> parity{};
  for (unsigned i = 0; i < parity.size(); ++i) parity[i] = byteOf(r, kParityBytes[i]);
  if (parity != std::array<std::uint8_t, 4>{}) {
    record.blk = "P";
    record.pos = 0;
    record.etc = parity;
    applyCounterByte(record, r[R12].byte(0));
    return Status::success();
  }
  for (const StatusBit& row : kStatusBits) {
    if (!r[R1].bit(row.statusBit) || r[R2].bit(row.maskBit)) continue;
    decodeStatusBit(r, row, record);
    return Status::success();
  }
  record.blk = "COREX";
  return Status::success();
}

}  // namespace krlog::ecc_record
