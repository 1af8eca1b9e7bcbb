/*
 * Builds two texts for the decoders: the error status for a refused code and the name of a
 * numbered unit.
 */
#include "ecc_record/decoding/decoder_support.h"

#include "ecc_record/decoding/text_format.h"

namespace krlog::ecc_record {

Status invalidErrorCode(std::uint32_t code, std::string_view rangeText) {
  // The length is passed along because a string_view need not end in a null character.
  return Status::error(formatText("Error: Invalid Err Code %02X(%.*s).\n", code, static_cast<int>(rangeText.size()),
                                  rangeText.data()));
}

std::string instanceName(std::string_view prefix, unsigned index, int digits) {
  return std::string(prefix) + formatText("%0*u", digits, index);
}

}  // namespace krlog::ecc_record
