#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Told, under the CSV file's lock and before its first byte is written, the
// file's name in ECCLOG, its size and the exact text about to be appended; a
// failure leaves the file untouched and ends the run.
using AppendNotice = std::function<Status(std::string_view csvName, std::uint64_t size, std::string_view text)>;

}  // namespace krlog::ecc_record
