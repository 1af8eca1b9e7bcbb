/*
 * Reports success without reading a register or changing the record.
 */
#include "ecc_record/unit_decoders.h"

namespace krlog::ecc_record {

Status decodeLtc(const RegisterReader&, std::uint32_t, EccRecord&) { return Status::success(); }

}  // namespace krlog::ecc_record
