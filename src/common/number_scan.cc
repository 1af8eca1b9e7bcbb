#include "common/number_scan.h"

#include "common/hex_digits.h"

namespace krlog::number_scan_detail {
namespace {

bool isCLocaleSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digitValue(char c, NumberBase base) {
  if (base == NumberBase::hexadecimal) return hexDigitValue(c);
  const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
  return digit < 10 ? static_cast<int>(digit) : -1;
}

}  // namespace

Magnitude scanMagnitude(std::string_view text, NumberBase base, std::uint64_t positiveLimit,
                        std::uint64_t negativeLimit) {
  Magnitude number;
  std::size_t at = 0;
  while (at < text.size() && isCLocaleSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
  if (base == NumberBase::hexadecimal && at + 2 < text.size() && text[at] == '0' &&
      (text[at + 1] == 'x' || text[at + 1] == 'X') && hexDigitValue(text[at + 2]) >= 0) {
    at += 2;
  }
  // The magnitude grows modulo 2^64; whether it has passed the limit is told
  // apart before each digit, without dividing.
  const auto radix = static_cast<std::uint64_t>(base);
  const std::uint64_t limit = number.negative ? negativeLimit : positiveLimit;
  const std::uint64_t fullBefore = limit / radix;
  const std::uint64_t lastDigit = limit % radix;
  const std::size_t first = at;
  for (; at < text.size(); ++at) {
    const int value = digitValue(text[at], base);
    if (value < 0) break;
    const auto digit = static_cast<std::uint64_t>(value);
    if (number.low > fullBefore || (number.low == fullBefore && digit > lastDigit)) number.beyond = true;
    number.low = number.low * radix + digit;
  }
  if (at == first) return Magnitude{};
  number.end = at;
  return number;
}

}  // namespace krlog::number_scan_detail
