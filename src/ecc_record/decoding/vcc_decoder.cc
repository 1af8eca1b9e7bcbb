// VCC memory decoder: side, counter, address, syndrome, data and check bits of
// a correctable error in one of the three VCC memories.

#include <array>
#include <cstdint>

#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

constexpr ErrorCodeRange kVccCodes{0x9A, 0x9C};

// Bits are counted from the least significant end (bit 0 lowest); bytes B0
// (bits 63..56) to B7 (bits 7..0).
constexpr std::uint32_t kStatus = 0x805003A0;  // H: flags bits 59..57, sides in B1, counters in B2..B7
constexpr unsigned kFlagsHigh = 59, kFlagsLow = 57;
constexpr unsigned kSideFlagsByte = 1;

constexpr std::uint32_t kMemoryStride = 0x800000;
constexpr std::uint32_t kAddress = 0x88686018;  // J: bits 23..0 are the word address
constexpr std::uint32_t kData = 0x88686020;     // K
constexpr std::uint32_t kSyndrome = 0x88686028; // L

// Sides of a VCC memory, tried in order; neither is side X.
struct VccSide {
  std::uint8_t flags;          // bits of H.B1 that name the side
  const char* name;
  std::uint8_t pos;
  std::uint32_t offset;        // added to the memory's register base
  unsigned counterByteBase;    // counter byte H.B(2 × memory + base)
};

constexpr std::array<VccSide, 2> kVccSides{{
    {0xA8, "A", 0, 0x0000, 2},  // H bits 55, 53, 51
    {0x54, "B", 1, 0x1000, 3},  // H bits 54, 52, 50
}};

}  // namespace

Status decodeVcc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kVccCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0x9A-9C");
  const unsigned memory = kVccCodes.instance(errorCode);
  record.unit = instanceName("VCC", memory, 1);

  const RegisterValue status = rd(kStatus);
  if (status.field(kFlagsHigh, kFlagsLow) == 0) {
    record.blk = "VCCX";
    return Status::success();
  }

  std::uint32_t offset = 0;
  record.blk = "MEM-X";
  for (const VccSide& side : kVccSides) {
    if ((status.byte(kSideFlagsByte) & side.flags) == 0) continue;
    // This counter keeps its count in bits 7..1 and saturates bits 6..0.
    const std::uint8_t counter = status.byte(2 * memory + side.counterByteBase);
    record.blk = std::string("MEM-") + side.name;
    record.pos = side.pos;
    record.cnt = counter >> 1;
    record.ovf = (counter & 0x7F) == 0x7F ? 1 : 0;
    offset = side.offset;
    break;
  }

  const std::uint32_t base = memory * kMemoryStride + offset;
  const RegisterValue address = rd(base + kAddress);
  const RegisterValue data = rd(base + kData);
  const RegisterValue syndrome = rd(base + kSyndrome);
  const std::uint32_t wordAddress = static_cast<std::uint32_t>(address.field(23, 0)) * 4;
  record.adr = {static_cast<std::uint8_t>(wordAddress >> 24), static_cast<std::uint8_t>(wordAddress >> 16),
                static_cast<std::uint8_t>(wordAddress >> 8), static_cast<std::uint8_t>(wordAddress)};
  record.synd[0] = syndrome.byte(7) & 0x7F;
  for (unsigned i = 0; i < 4; ++i) record.data1[i] = data.byte(i);
  record.ecc[0] = data.byte(7) & 0x7F;
  return Status::success();
}

}  // namespace krlog::ecc_record
