#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace krlog {

// The bases the programs read numbers in.
enum class NumberBase : unsigned { decimal = 10, hexadecimal = 16 };

// A number read from the start of a text.
template <typename T>
struct NumberScan {
  T value = 0;
  // Characters read, where the C functions leave their end pointer: just past
  // the last digit, or 0 when the text holds no number.
  std::size_t end = 0;
  // The number does not fit T, where the C functions set errno to ERANGE.
  bool outOfRange = false;
};

namespace number_scan_detail {

struct Magnitude {
  std::uint64_t low = 0;  // the number without its sign, modulo 2^64
  std::size_t end = 0;
  bool negative = false;
  bool beyond = false;  // past the limit given for its sign
};

// Reads a number as the C library's strto* functions do in the C locale: white
// space (" \t\n\v\f\r"), an optional sign, in base 16 an optional "0x" or
// "0X" when a digit follows it (otherwise the "0" is the number), then digits
// up to the first character that is not one. A NUL byte ends the number as it
// ends a C string.
Magnitude scanMagnitude(std::string_view text, NumberBase base, std::uint64_t positiveLimit,
                        std::uint64_t negativeLimit);

}  // namespace number_scan_detail

// What strtoul(text, &end, base) gives where unsigned long is as wide as
// Unsigned: a number whose digits are past Unsigned's range, with or without
// a minus sign, is held at the largest value and is out of range; otherwise a
// minus sign negates it modulo 2^N. scanAsStrtoul<std::uint32_t> is strtoul
// as 32-bit targets have it, scanAsStrtoul<std::uint64_t> as 64-bit ones do.
template <typename Unsigned>
NumberScan<Unsigned> scanAsStrtoul(std::string_view text, NumberBase base) {
  static_assert(std::is_unsigned_v<Unsigned> && sizeof(Unsigned) <= sizeof(std::uint64_t));
  constexpr Unsigned kMax = std::numeric_limits<Unsigned>::max();
  const number_scan_detail::Magnitude number = number_scan_detail::scanMagnitude(text, base, kMax, kMax);
  if (number.beyond) return {kMax, number.end, true};
  const auto magnitude = static_cast<Unsigned>(number.low);
  return {number.negative ? static_cast<Unsigned>(0u - magnitude) : magnitude, number.end, false};
}

// What strtol(text, &end, base) gives where long is as wide as Signed: a
// number past Signed's range is held at the end of the range it is past and
// is out of range. scanAsStrtol<std::int32_t> is strtol (and atoi) as 32-bit
// targets have it.
template <typename Signed>
NumberScan<Signed> scanAsStrtol(std::string_view text, NumberBase base) {
  static_assert(std::is_signed_v<Signed> && std::is_integral_v<Signed> && sizeof(Signed) <= sizeof(std::int64_t));
  using Unsigned = std::make_unsigned_t<Signed>;
  constexpr Signed kMax = std::numeric_limits<Signed>::max();
  constexpr Signed kMin = std::numeric_limits<Signed>::min();
  constexpr auto kMaxMagnitude = static_cast<Unsigned>(kMax);
  const number_scan_detail::Magnitude number =
      number_scan_detail::scanMagnitude(text, base, kMaxMagnitude, std::uint64_t{kMaxMagnitude} + 1);
  if (number.beyond) return {number.negative ? kMin : kMax, number.end, true};
  const auto magnitude = static_cast<Unsigned>(number.low);
  return {static_cast<Signed>(number.negative ? static_cast<Unsigned>(0u - magnitude) : magnitude), number.end,
          false};
}

// No C function's result: the number's exact value, however long, cut to the
// width of Unsigned (a minus sign negates it modulo 2^N). It agrees with
// strtoul's result cut to that width as long as the number fits unsigned long;
// strtoul holds a longer one at ULONG_MAX, this keeps its low bits. The result
// is out of range when the number does not fit Unsigned.
template <typename Unsigned>
NumberScan<Unsigned> scanLowBits(std::string_view text, NumberBase base) {
  static_assert(std::is_unsigned_v<Unsigned> && sizeof(Unsigned) <= sizeof(std::uint64_t));
  constexpr Unsigned kMax = std::numeric_limits<Unsigned>::max();
  const number_scan_detail::Magnitude number = number_scan_detail::scanMagnitude(text, base, kMax, kMax);
  const auto low = static_cast<Unsigned>(number.low);
  return {number.negative ? static_cast<Unsigned>(0u - low) : low, number.end, number.beyond};
}

}  // namespace krlog
