#include "sealreader/identifier.h"

#include "sealcheck/hex_digit.h"

namespace krlog::sealreader {
namespace {

using sealcheck::hexDigitValue;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::uint32_t parseIdentifier(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // "0x" counts as a prefix only when a digit follows; otherwise the "0" is
  // the number and the "x" ends it.
  if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      hexDigitValue(text[at + 2]) >= 0) {
    at += 2;
  }
  // Unsigned arithmetic wraps modulo 2^32, which keeps exactly the low 32
  // bits of the whole number.
  std::uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = hexDigitValue(text[at]);
    if (digit < 0) break;
    value = value * 16u + static_cast<std::uint32_t>(digit);
  }
  return negative ? 0u - value : value;
}

}  // namespace krlog::sealreader
