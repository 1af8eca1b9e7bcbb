#include "ecc_record/unit_decoders.h"

namespace krlog::ecc_record {

// DMU data path decoder: not built yet; records nothing beyond the identity fields.
void decodeDmu(const RegisterReader&, EccRecord&) {}

}  // namespace krlog::ecc_record
