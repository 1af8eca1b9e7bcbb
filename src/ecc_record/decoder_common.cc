#include "ecc_record/unit_decoders.h"

namespace krlog::ecc_record {

// Common data path decoder (LLC, MCU, PEU and DMU paths): not built yet; records nothing beyond the identity fields.
Status decodeCommon(const RegisterReader&, std::uint32_t, EccRecord&) { return Status::success(); }

}  // namespace krlog::ecc_record
