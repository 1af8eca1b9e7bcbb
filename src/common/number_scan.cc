#include "common/number_scan.h"

#include "common/hex_digits.h"

namespace krlog::number_scan_detail {
namespace {

bool isCLocaleSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <NumberBase kBase>
int digitValue(char c) {
  if constexpr (kBase == NumberBase::hexadecimal) {
    return hexDigitValue(c);
  } else {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    return digit < 10 ? static_cast<int>(digit) : -1;
  }
}

// One loop per base, so that the base and its digits are constants to it.
template <NumberBase kBase>
Magnitude scanIn(std::string_view text, std::uint64_t positiveLimit, std::uint64_t negativeLimit) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  Magnitude number;
  // White space begins with a byte no higher than " ": the usual text starts
  // with a digit and skips the loop.
  if (at != end && static_cast<unsigned char>(*at) <= ' ') {
    while (at != end && isCLocaleSpace(*at)) ++at;
  }
  if (at != end && (*at == '+' || *at == '-')) number.negative = *at++ == '-';
  if (kBase == NumberBase::hexadecimal && end - at > 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X') &&
      hexDigitValue(at[2]) >= 0) {
    at += 2;
  }
  // The magnitude grows modulo 2^64. Up to kExactDigits digits it is exact
  // and is compared with the limit once; a longer run is read again, step by
  // step, to tell whether it passed 2^64 on the way.
  constexpr auto kRadix = static_cast<std::uint64_t>(kBase);
  constexpr std::ptrdiff_t kExactDigits = kBase == NumberBase::hexadecimal ? 16 : 19;
  const char* const first = at;
  for (; at != end; ++at) {
    const int digit = digitValue<kBase>(*at);
    if (digit < 0) break;
    number.low = number.low * kRadix + static_cast<std::uint64_t>(digit);
  }
  if (at == first) return Magnitude{};
  bool wrapped = false;
  if (at - first > kExactDigits) {
    std::uint64_t exact = 0;
    for (const char* digit = first; digit != at && !wrapped; ++digit) {
      wrapped = __builtin_mul_overflow(exact, kRadix, &exact) ||
                __builtin_add_overflow(exact, static_cast<std::uint64_t>(digitValue<kBase>(*digit)), &exact);
    }
  }
  number.beyond = wrapped || number.low > (number.negative ? negativeLimit : positiveLimit);
  number.end = static_cast<std::size_t>(at - begin);
  return number;
}

}  // namespace

Magnitude scanMagnitude(std::string_view text, NumberBase base, std::uint64_t positiveLimit,
                        std::uint64_t negativeLimit) {
  return base == NumberBase::hexadecimal ? scanIn<NumberBase::hexadecimal>(text, positiveLimit, negativeLimit)
                                         : scanIn<NumberBase::decimal>(text, positiveLimit, negativeLimit);
}

}  // namespace krlog::number_scan_detail
