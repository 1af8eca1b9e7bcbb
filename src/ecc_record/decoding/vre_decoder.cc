// Core vector register decoder: finds the vector register slot of a core that
// logged a correctable error and takes its data and counter.

#include <array>
#include <cstdint>

#include "ecc_record/decoding/datapath_fill.h"
#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

using datapath::applyCounterByte;

constexpr ErrorCodeRange kVectorCodes{0xA0, 0xB1};
constexpr std::uint32_t kCoreStride = 0x8000;  // b
constexpr std::uint32_t kSlotStride = 0x400;   // c = b + slot × 0x400
constexpr unsigned kSlotCount = 8;

// Slot registers, at + c. Bit numbers count from the least significant end
// (bit 0 lowest); bytes B0 (bits 63..56) to B7 (bits 7..0).
constexpr std::uint32_t kSlotStatus = 0x80402338;  // V6: B3 is the counter; also Q3
constexpr std::uint32_t kSlotBusy = 0x80402100;    // V4: bits 57..56 set keep the slot out
constexpr std::uint32_t kCheckWords = 0x80402218;  // V0..V3: their lane bytes must all be zero
constexpr std::uint32_t kDataWords = 0x80402318;   // Q0..Q3: their lane bytes are DATA0
constexpr std::uint32_t kDataTail = 0x80402340;    // Q4

// Four words of a slot, at kCheckWords (V0..V3) or kDataWords (Q0..Q3) + offset.
constexpr std::array<std::uint32_t, 4> kWordOffsets{0x00, 0x08, 0x10, 0x20};

// The eight lanes of a slot, DATA0[0..7] in this order: word and byte.
struct Lane {
  std::uint8_t word;
  std::uint8_t byte;
};
constexpr std::array<Lane, 8> kLanes{{{0, 0}, {0, 1}, {1, 3}, {1, 4}, {2, 6}, {2, 7}, {3, 1}, {3, 2}}};

std::array<RegisterValue, 4> readWords(const RegisterReader& rd, std::uint32_t at) {
  std::array<RegisterValue, 4> words{};
  for (unsigned w = 0; w < words.size(); ++w) words[w] = rd(at + kWordOffsets[w]);
  return words;
}

}  // namespace

Status decodeVre(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kVectorCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0xA0-B1");
  const unsigned core = kVectorCodes.instance(errorCode);
  record.unit = instanceName("CORE", core, 2);

  for (unsigned slot = 0; slot < kSlotCount; ++slot) {
    const std::uint32_t c = core * kCoreStride + slot * kSlotStride;
    const RegisterValue status = rd(kSlotStatus + c);
    const std::array<RegisterValue, 4> check = readWords(rd, kCheckWords + c);
    const RegisterValue busy = rd(kSlotBusy + c);

    bool lanesClear = true;
    for (const Lane& lane : kLanes) lanesClear = lanesClear && check[lane.word].byte(lane.byte) == 0;
    if (status.byte(3) == 0 || !lanesClear || busy.field(57, 56) != 0) continue;

    record.blk = formatText("V%u", slot);
    const std::array<RegisterValue, 4> data = readWords(rd, kDataWords + c);
    const RegisterValue tail = rd(kDataTail + c);
    record.pos = 0;
    for (unsigned i = 0; i < kLanes.size(); ++i) record.data0[i] = data[kLanes[i].word].byte(kLanes[i].byte);
    // DATA1 = Q3.B4..B7 followed by Q4.B0..B3.
    for (unsigned i = 0; i < 4; ++i) {
      record.data1[i] = data[3].byte(4 + i);
      record.data1[4 + i] = tail.byte(i);
    }
    applyCounterByte(record, status.byte(3));
    return Status::success();
  }
  record.blk = "VRX";
  return Status::success();
}

}  // namespace krlog::ecc_record
