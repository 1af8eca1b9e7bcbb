#include "ecc_record/unit_decoders.h"

namespace krlog::ecc_record {

// Core data path decoder: not built yet; records nothing beyond the identity fields.
Status decodeCore(const RegisterReader&, std::uint32_t, EccRecord&) { return Status::success(); }

}  // namespace krlog::ecc_record
