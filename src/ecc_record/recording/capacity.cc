/*
 * Compares a length in bytes with an inclusive limit: at capacity 47, 47 bytes pass and 48 are
 * refused.
 */
#include "ecc_record/recording/capacity.h"

#include <string>

namespace krlog::ecc_record {

Status checkLength(std::string_view what, std::string_view value, std::size_t capacity) {
  if (value.size() <= capacity) return Status::success();
  return Status::error("Error: " + std::string(what) + " too long(" + std::string(value) + ")\n");
}

}  // namespace krlog::ecc_record
