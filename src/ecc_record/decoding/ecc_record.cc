#include "ecc_record/decoding/ecc_record.h"

namespace krlog::ecc_record {

void applyCounterRule(EccRecord& record, std::uint32_t count, bool overflow) {
  record.ovf = overflow ? 1 : 0;
  record.cnt = overflow ? 128 : static_cast<std::int32_t>(count);
}

}  // namespace krlog::ecc_record
