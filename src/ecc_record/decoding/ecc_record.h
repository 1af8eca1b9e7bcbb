#pragma once

#include <cstdint>

#include "common/ecc_log_format.h"

namespace krlog::ecc_record {

// One row of a unit's ECC log. The driver fills the identity texts; the unit's
// decoder fills the rest.
using EccRecord = EccLogRow;

// Error counter of a unit: an overflowed counter reads as OVF 1 and CNT 128,
// otherwise OVF 0 and CNT is the count (a counter byte, or a wider field).
void applyCounterRule(EccRecord& record, std::uint32_t count, bool overflow);

}  // namespace krlog::ecc_record
