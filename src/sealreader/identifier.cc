/*
 * Reads hexadecimal text into a 32-bit identifier and returns the scanned value.
 */
#include "sealreader/identifier.h"

#include "common/number_scan.h"

namespace krlog::sealreader {

std::uint32_t parseIdentifier(std::string_view text) {
  return scanLowBits<std::uint32_t>(text, NumberBase::hexadecimal).value;
}

}  // namespace krlog::sealreader
