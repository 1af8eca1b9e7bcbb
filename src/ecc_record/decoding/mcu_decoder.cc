// HBM memory controller decoder: finds the channel that logged a correctable
// error and takes its address, syndrome, data, position and counter.

#include <array>
#include <cstdint>

#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

constexpr ErrorCodeRange kMcuCodes{0x50, 0x55};

constexpr std::uint32_t kControllerStride = 0x2000;
constexpr std::uint32_t kChannelStride = 0x200;
constexpr unsigned kChannelCount = 8;

// Channel registers, at + controller × 0x2000 + channel × 0x200.
constexpr std::uint32_t kStatus = 0x805510A0;    // A: error flags
constexpr std::uint32_t kMask = 0x805510C0;      // B: mask of the same flags
constexpr std::uint32_t kAddress = 0x805510E8;   // D: address bytes and counters
constexpr std::uint32_t kSyndrome = 0x805510F8;  // E
constexpr std::uint32_t kData = 0x80551120;      // F, + 0x10 for the second kind
constexpr std::uint32_t kPosition = 0x80551178;  // G

// The two kinds of correctable error a channel logs. Bits are counted from the
// least significant end (bit 0 lowest); bytes B0 (bits 63..56) to B7 (bits 7..0).
struct McuErrorKind {
  unsigned flagBit;                       // set in A and clear in B
  unsigned positionHigh, positionLow;     // POS: bits of G
  std::array<unsigned, 3> addressBytes;   // ADR[1..3]: bytes of D
  unsigned syndromeByte;                  // SYND[1]: byte of E
  unsigned counterByte;                   // byte of D; its bit 7 is the overflow bit
};

constexpr std::array<McuErrorKind, 2> kMcuErrorKinds{{
    {63, 63, 60, {1, 2, 3}, 0, 0},
    {62, 59, 56, {5, 6, 7}, 1, 4},
}};

}  // namespace

Status decodeMcu(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kMcuCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0x50-55");
  const unsigned controller = kMcuCodes.instance(errorCode);
  record.unit = instanceName("MCU", controller, 1);

  // The first channel with an unmasked flag wins; within a channel the first
  // kind does.
  for (unsigned channel = 0; channel < kChannelCount; ++channel) {
    const std::uint32_t at = controller * kControllerStride + channel * kChannelStride;
    const RegisterValue flags = rd(kStatus + at);
    const RegisterValue mask = rd(kMask + at);
    for (unsigned k = 0; k < kMcuErrorKinds.size(); ++k) {
      const McuErrorKind& kind = kMcuErrorKinds[k];
      if (!flags.bit(kind.flagBit) || mask.bit(kind.flagBit)) continue;

      const RegisterValue address = rd(kAddress + at);
      const RegisterValue syndrome = rd(kSyndrome + at);
      const RegisterValue data = rd(kData + at + k * 0x10);
      const RegisterValue position = rd(kPosition + at);
      record.blk = formatText("%u%u", channel, k);
      record.pos = static_cast<std::uint8_t>(position.field(kind.positionHigh, kind.positionLow));
      for (unsigned i = 0; i < kind.addressBytes.size(); ++i) record.adr[i + 1] = address.byte(kind.addressBytes[i]);
      record.synd[1] = syndrome.byte(kind.syndromeByte);
      const std::uint8_t counter = address.byte(kind.counterByte);
      applyCounterRule(record, counter, (counter & 0x80) != 0);
      record.data1 = data.bytes();
      return Status::success();
    }
  }
  record.blk = "MCUX";
  return Status::success();
}

}  // namespace krlog::ecc_record
