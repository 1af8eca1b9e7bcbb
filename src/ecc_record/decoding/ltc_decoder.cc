// Core LTC memory decoder: finds the slice of a core's LTC that logged a
// correctable error and decodes the array or counter that logged it.

#include <array>
#include <cstdint>

#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

constexpr ErrorCodeRange kLtcCodes{0xB8, 0xC9};

// All bit numbers in this file count from the least significant end (bit 0
// lowest); bytes B0 (bits 63..56) to B7 (bits 7..0).

constexpr unsigned kSliceCount = 16;
constexpr std::uint32_t kCoreStride = 0x4000000;        // d
constexpr std::uint32_t kCoreSelectStride = 0x8000;     // b
constexpr std::uint32_t kSliceStride = 0x20000;
constexpr std::uint32_t kUpperSliceGap = 0x700000;      // slices 8..15 lie this much further
constexpr std::uint32_t kBankOneRegion = 0x1000000;

// Slice registers, at d + o(slice).
constexpr std::uint32_t kStatus = 0x8271F830;        // S
constexpr std::uint32_t kSecondStatus = 0x8271F828;  // T
constexpr std::uint32_t kSecondCounter = 0x8271FC10; // U
constexpr std::uint32_t kKind4Counter = 0x8271F060;  // V
constexpr std::uint32_t kKind4Detail = 0x8271F010;   // W
// Detail select D, at + b + slice × 0x20.
constexpr std::uint32_t kDetailSelect = 0x80401200;  // bank 0; bank 1 at + 0x10

constexpr unsigned kFirstClassBit = 60;  // in S

// Second-class errors, by T bit, tried in order.
struct SecondClassKind {
  unsigned bit;
  std::uint8_t pos;
  bool counted;  // counter byte U.B5, overflow bit U bit 24
};
constexpr std::array<SecondClassKind, 3> kSecondClassKinds{{{34, 1, true}, {33, 2, false}, {32, 3, false}}};

// First-class errors: the bank by S bit, tried in order.
struct Bank {
  unsigned statusBit;
  std::uint32_t detailSelectOffset;
  std::uint32_t regionOffset;
  std::uint8_t posOffset;
};
constexpr std::array<Bank, 2> kBanks{{{46, 0x00, 0, 0}, {45, 0x10, kBankOneRegion, 16}}};
constexpr unsigned kKind4Bit = 44;  // in S, when neither bank bit is set

// A byte of one of a group of registers read together.
struct ByteRef {
  std::uint8_t reg;
  std::uint8_t byte;
};

// Array A (D bit 26): W0..W5 at region + 0x82718400 + 8 × j, and X, Y, Z.
constexpr std::uint32_t kArrayA = 0x82718400;
constexpr std::uint32_t kArrayAAddress = 0x82718808;  // X
constexpr std::uint32_t kArrayAUnused = 0x82718810;   // Y: read, not used
constexpr std::uint32_t kArrayACounter = 0x82718818;  // Z
struct ArrayALane {
  std::uint8_t flagRegister;  // W register holding the lane's flag
  unsigned flagBit;
  std::uint8_t ecc;
  ByteRef syndrome;  // bits 6..0
  std::array<ByteRef, 4> data1;
  std::array<ByteRef, 4> data0;
};
constexpr std::array<ArrayALane, 4> kArrayALanes{{
    {4, 8, 1, {4, 7}, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, {{{2, 6}, {2, 7}, {3, 0}, {3, 1}}}},
    {5, 56, 2, {5, 1}, {{{0, 4}, {0, 5}, {0, 6}, {0, 7}}}, {{{3, 2}, {3, 3}, {3, 4}, {3, 5}}}},
    {5, 40, 3, {5, 3}, {{{1, 0}, {1, 1}, {1, 2}, {1, 3}}}, {{{3, 6}, {3, 7}, {4, 0}, {4, 1}}}},
    {5, 24, 4, {5, 5}, {{{1, 4}, {1, 5}, {1, 6}, {1, 7}}}, {{{4, 2}, {4, 3}, {4, 4}, {4, 5}}}},
}};

// Array B (D bit 25): P0..P4.
constexpr std::array<std::uint32_t, 5> kArrayB{0x8271E418, 0x8271E408, 0x8271E410, 0x8271E450, 0x8271E458};

// Array C (D bit 24): Q0 (counter), Q1, Q2 (two lanes each).
constexpr std::array<std::uint32_t, 3> kArrayC{0x82719830, 0x82719C60, 0x82719C68};
struct ArrayCLane {
  ByteRef high;  // its bit 5 flags the lane
  ByteRef low;
  std::array<ByteRef, 2> source;
  std::uint8_t ecc;
};
constexpr unsigned kArrayCLaneFlagBit = 5;  // within the high byte
constexpr std::array<ArrayCLane, 4> kArrayCLanes{{
    {{1, 3}, {1, 2}, {{{1, 0}, {1, 1}}}, 1},
    {{1, 7}, {1, 6}, {{{1, 4}, {1, 5}}}, 2},
    {{2, 3}, {2, 2}, {{{2, 0}, {2, 1}}}, 3},
    {{2, 7}, {2, 6}, {{{2, 4}, {2, 5}}}, 4},
}};

// Arrays by D bit, tried in order: bit, POS before the bank's offset.
enum class Array { a, b, c };
struct ArraySelect {
  unsigned bit;
  std::uint8_t pos;
  Array array;
};
constexpr std::array<ArraySelect, 3> kArraySelects{{{26, 16, Array::a}, {25, 17, Array::b}, {24, 18, Array::c}}};

template <std::size_t N>
std::uint8_t byteOf(const std::array<RegisterValue, N>& regs, ByteRef ref) {
  return regs[ref.reg].byte(ref.byte);
}

template <std::size_t N>
std::array<RegisterValue, N> readAll(const RegisterReader& rd, std::uint32_t region,
                                     const std::array<std::uint32_t, N>& addresses) {
  std::array<RegisterValue, N> regs{};
  for (std::size_t i = 0; i < N; ++i) regs[i] = rd(region + addresses[i]);
  return regs;
}

void decodeArrayA(const RegisterReader& rd, std::uint32_t region, EccRecord& record) {
  std::array<RegisterValue, 6> w{};
  for (std::uint32_t j = 0; j < w.size(); ++j) w[j] = rd(region + kArrayA + 8 * j);
  const RegisterValue x = rd(region + kArrayAAddress);
  (void)rd(region + kArrayAUnused);
  const RegisterValue z = rd(region + kArrayACounter);
  for (const ArrayALane& lane : kArrayALanes) {
    if (!w[lane.flagRegister].bit(lane.flagBit)) continue;
    record.ecc[0] = lane.ecc;
    record.synd[0] = byteOf(w, lane.syndrome) & 0x7F;
    for (unsigned i = 0; i < 4; ++i) {
      record.data1[i] = byteOf(w, lane.data1[i]);
      record.data0[i] = byteOf(w, lane.data0[i]);
    }
    break;
  }
  record.adr[2] = x.bit(8) ? 1 : 0;
  record.adr[3] = x.byte(7);
  record.etc[3] = x.byte(5);
  applyCounterRule(record, z.byte(1), z.bit(32));
}

void decodeArrayB(const RegisterReader& rd, std::uint32_t region, EccRecord& record) {
  const std::array<RegisterValue, 5> p = readAll(rd, region, kArrayB);
  record.synd[0] = p[1].byte(7);
  for (unsigned i = 0; i < 4; ++i) {
    record.data1[i] = p[2].byte(4 + i);
    record.data1[4 + i] = p[0].byte(i);
    record.data0[i] = p[3].byte(4 + i);
    record.data0[4 + i] = p[4].byte(i);
  }
  applyCounterRule(record, p[0].byte(5), p[0].bit(0));
}

void decodeArrayC(const RegisterReader& rd, std::uint32_t region, EccRecord& record) {
  const std::array<RegisterValue, 3> q = readAll(rd, region, kArrayC);
  for (const ArrayCLane& lane : kArrayCLanes) {
    const std::uint8_t high = byteOf(q, lane.high);
    if (!extractBits(high, kArrayCLaneFlagBit, kArrayCLaneFlagBit)) continue;
    const std::uint8_t low = byteOf(q, lane.low);
    record.ecc[0] = lane.ecc;
    record.data0[0] = byteOf(q, lane.source[0]);
    record.data0[1] = byteOf(q, lane.source[1]);
    record.data0[2] = low;
    record.synd[0] = low != 0 && high >= 0x40 ? 1 : 0;
    break;
  }
  // A 13-bit count in bits 31..19 of Q0.
  applyCounterRule(record, static_cast<std::uint32_t>(q[0].field(31, 19)), q[0].bit(16));
}

void decodeFirstClass(const RegisterReader& rd, unsigned core, unsigned slice, std::uint32_t sliceBase,
                      RegisterValue status, EccRecord& record) {
  for (const Bank& bank : kBanks) {
    if (!status.bit(bank.statusBit)) continue;
    const RegisterValue select =
        rd(kDetailSelect + bank.detailSelectOffset + core * kCoreSelectStride + slice * 0x20);
    const std::uint32_t region = sliceBase + bank.regionOffset;
    for (const ArraySelect& array : kArraySelects) {
      if (!select.bit(array.bit)) continue;
      record.pos = static_cast<std::uint8_t>(array.pos + bank.posOffset);
      switch (array.array) {
        case Array::a: decodeArrayA(rd, region, record); break;
        case Array::b: decodeArrayB(rd, region, record); break;
        case Array::c: decodeArrayC(rd, region, record); break;
      }
      break;
    }
    return;
  }
  if (status.bit(kKind4Bit)) {
    record.pos = 4;
    const RegisterValue counter = rd(sliceBase + kKind4Counter);
    const RegisterValue detail = rd(sliceBase + kKind4Detail);
    if (detail.bit(32)) {
      record.etc[3] = 0x00;
    } else if (detail.bit(33)) {
      record.etc[3] = 0x16;
    }
    applyCounterRule(record, counter.byte(1), counter.bit(56));
  }
}

void decodeSecondClass(const RegisterReader& rd, std::uint32_t sliceBase, RegisterValue secondStatus,
                       EccRecord& record) {
  for (const SecondClassKind& kind : kSecondClassKinds) {
    if (!secondStatus.bit(kind.bit)) continue;
    record.pos = kind.pos;
    if (kind.counted) {
      const RegisterValue counter = rd(sliceBase + kSecondCounter);
      applyCounterRule(record, counter.byte(5), counter.bit(24));
    }
    return;
  }
}

}  // namespace

Status decodeLtc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kLtcCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0xB8-C9");
  const unsigned core = kLtcCodes.instance(errorCode);
  record.unit = instanceName("CORE", core, 2);

  for (unsigned slice = 0; slice < kSliceCount; ++slice) {
    const std::uint32_t sliceBase =
        core * kCoreStride + slice * kSliceStride + (slice >= 8 ? kUpperSliceGap : 0);
    const RegisterValue status = rd(sliceBase + kStatus);
    if (status.bit(kFirstClassBit)) {
      record.blk = formatText("L%02u", slice);
      decodeFirstClass(rd, core, slice, sliceBase, status, record);
      return Status::success();
    }
    const RegisterValue secondStatus = rd(sliceBase + kSecondStatus);
    if (secondStatus.field(34, 32) != 0) {
      record.blk = formatText("L%02u", slice);
      decodeSecondClass(rd, sliceBase, secondStatus, record);
      return Status::success();
    }
  }
  record.blk = "LTCX";
  return Status::success();
}

}  // namespace krlog::ecc_record
