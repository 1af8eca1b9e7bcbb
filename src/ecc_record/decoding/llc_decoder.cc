// Last-level-cache bank decoder: names the block of the bank that logged a
// correctable error.

#include <cstdint>

#include "ecc_record/decoding/decoder_support.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

constexpr ErrorCodeRange kLlcCodes{0x58, 0x67};

constexpr std::uint32_t kBlockStatus = 0x80561000;  // + bank × 0x2000 + block × 0x100
constexpr std::uint32_t kBankStride = 0x2000;
constexpr std::uint32_t kBlockStride = 0x100;
constexpr unsigned kBlockCount = 16;
constexpr unsigned kErrorFlagBit = 59;  // bit 0 = least significant (bit 3 of B0)

}  // namespace

Status decodeLlc(const RegisterReader& rd, std::uint32_t errorCode, EccRecord& record) {
  if (!kLlcCodes.contains(errorCode)) return invalidErrorCode(errorCode, "0x58-67");
  const unsigned bank = kLlcCodes.instance(errorCode);
  record.unit = instanceName("LLC", bank, 2);

  // Block 16 stands for "no block logged an error".
  unsigned block = 0;
  while (block < kBlockCount && !rd(kBlockStatus + bank * kBankStride + block * kBlockStride).bit(kErrorFlagBit)) {
    ++block;
  }
  record.blk = formatText("%02u", block);
  return Status::success();
}

}  // namespace krlog::ecc_record
