#pragma once

#include <cstddef>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Input longer than the recorder keeps is refused whole, never cut:
// "Error: <what> too long(<value>)\n" on standard error.
Status checkLength(std::string_view what, std::string_view value, std::size_t capacity);

}  // namespace krlog::ecc_record
