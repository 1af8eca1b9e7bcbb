#include "common/number_scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <iterator>
#include <string>
#include <vector>

namespace krlog {
namespace {

// The host's C library is the reference: strtol and strtoul of a 64-bit long.
static_assert(sizeof(long) == 8 && sizeof(unsigned long) == 8, "the comparisons need an LP64 host");

template <typename T>
struct CResult {
  T value = 0;
  std::size_t end = 0;
  bool erange = false;
};

// The C functions see the text up to its first NUL, as they would in a C string.
CResult<unsigned long> cStrtoul(const std::string& text, NumberBase base) {
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), &end, static_cast<int>(base));
  return {value, static_cast<std::size_t>(end - text.c_str()), errno == ERANGE};
}

CResult<long> cStrtol(const std::string& text, NumberBase base) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, static_cast<int>(base));
  return {value, static_cast<std::size_t>(end - text.c_str()), errno == ERANGE};
}

// strtoul where unsigned long is as narrow as Unsigned. The host's strtol
// tells a negative number and its size (a narrow one never overflows it); the
// host's strtoul gives the low bits of any number that fits.
template <typename Unsigned>
CResult<Unsigned> narrowStrtoul(const std::string& text, NumberBase base) {
  static_assert(sizeof(Unsigned) < sizeof(long));
  constexpr Unsigned kMax = std::numeric_limits<Unsigned>::max();
  const CResult<long> asSigned = cStrtol(text, base);
  const CResult<unsigned long> asUnsigned = cStrtoul(text, base);
  const bool fits = asSigned.value < 0 ? !asSigned.erange && asSigned.value >= -static_cast<long>(kMax)
                                       : !asUnsigned.erange && asUnsigned.value <= kMax;
  return {fits ? static_cast<Unsigned>(asUnsigned.value) : kMax, asUnsigned.end, !fits};
}

// strtol where long is as narrow as Signed: the host's result held at the range.
template <typename Signed>
CResult<Signed> narrowStrtol(const std::string& text, NumberBase base) {
  static_assert(sizeof(Signed) < sizeof(long));
  constexpr long kMax = std::numeric_limits<Signed>::max();
  constexpr long kMin = std::numeric_limits<Signed>::min();
  const CResult<long> wide = cStrtol(text, base);
  const long held = wide.value > kMax ? kMax : wide.value < kMin ? kMin : wide.value;
  return {static_cast<Signed>(held), wide.end, wide.erange || held != wide.value};
}

// The exact number cut to N bits. Where the host's strtoul overflows, the low
// N bits still follow from the number's last digits alone (16^k and 10^k are
// multiples of 2^N for k = N/4 and k = N), few enough for strtoul in base 16,
// and in base 10 for N up to 19.
template <typename Unsigned>
CResult<Unsigned> lowBitsReference(const std::string& text, NumberBase base, bool outOfRange) {
  constexpr int kBits = std::numeric_limits<Unsigned>::digits;
  EXPECT_TRUE(base == NumberBase::hexadecimal || kBits <= 19) << "no reference for this width";
  const CResult<unsigned long> whole = cStrtoul(text, base);
  if (!whole.erange) return {static_cast<Unsigned>(whole.value), whole.end, outOfRange};
  const std::size_t keep = base == NumberBase::hexadecimal ? (kBits + 3) / 4 : kBits;
  std::size_t first = whole.end;
  const auto isDigit = [base](char c) {
    return base == NumberBase::hexadecimal ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                           : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
  while (first > 0 && isDigit(text[first - 1]) && whole.end - first < keep) --first;
  std::size_t sign = 0;
  while (std::isspace(static_cast<unsigned char>(text[sign]))) ++sign;
  const std::string lastDigits = (text[sign] == '-' ? "-" : "") + text.substr(first, whole.end - first);
  return {static_cast<Unsigned>(cStrtoul(lastDigits, base).value), whole.end, outOfRange};
}

// One scanner and what the C library makes of the same text.
struct Comparison {
  const char* name;
  std::function<void(const std::string& text)> check;
};

template <typename T>
void expectSame(const char* name, const std::string& text, const NumberScan<T>& got, const CResult<T>& want) {
  const std::string shown = ::testing::PrintToString(text);
  EXPECT_EQ(got.value, want.value) << name << " of " << shown;
  EXPECT_EQ(got.end, want.end) << name << " of " << shown;
  EXPECT_EQ(got.outOfRange, want.erange) << name << " of " << shown;
}

template <typename T>
CResult<T> asResult(const CResult<unsigned long>& c) {
  return {static_cast<T>(c.value), c.end, c.erange};
}

std::vector<Comparison> comparisons() {
  std::vector<Comparison> all;
  for (const NumberBase base : {NumberBase::decimal, NumberBase::hexadecimal}) {
    const bool hex = base == NumberBase::hexadecimal;
    all.push_back({hex ? "scanAsStrtoul<uint64_t>(16)" : "scanAsStrtoul<uint64_t>(10)", [base](const std::string& t) {
                     expectSame("scanAsStrtoul<uint64_t>", t, scanAsStrtoul<std::uint64_t>(t, base),
                                asResult<std::uint64_t>(cStrtoul(t, base)));
                   }});
    all.push_back({"scanAsStrtol<int64_t>", [base](const std::string& t) {
                     const CResult<long> c = cStrtol(t, base);
                     expectSame("scanAsStrtol<int64_t>", t, scanAsStrtol<std::int64_t>(t, base),
                                CResult<std::int64_t>{c.value, c.end, c.erange});
                   }});
    all.push_back({"scanAsStrtoul<uint32_t>", [base](const std::string& t) {
                     expectSame("scanAsStrtoul<uint32_t>", t, scanAsStrtoul<std::uint32_t>(t, base),
                                narrowStrtoul<std::uint32_t>(t, base));
                   }});
    all.push_back({"scanAsStrtol<int32_t>", [base](const std::string& t) {
                     expectSame("scanAsStrtol<int32_t>", t, scanAsStrtol<std::int32_t>(t, base),
                                narrowStrtol<std::int32_t>(t, base));
                   }});
    all.push_back({"scanLowBits<uint8_t>", [base](const std::string& t) {
                     expectSame("scanLowBits<uint8_t>", t, scanLowBits<std::uint8_t>(t, base),
                                lowBitsReference<std::uint8_t>(t, base, narrowStrtoul<std::uint8_t>(t, base).erange));
                   }});
    if (hex) {
      all.push_back({"scanLowBits<uint32_t>", [base](const std::string& t) {
                       expectSame("scanLowBits<uint32_t>", t, scanLowBits<std::uint32_t>(t, base),
                                  lowBitsReference<std::uint32_t>(t, base,
                                                                  narrowStrtoul<std::uint32_t>(t, base).erange));
                     }});
      all.push_back({"scanLowBits<uint64_t>", [base](const std::string& t) {
                       expectSame("scanLowBits<uint64_t>", t, scanLowBits<std::uint64_t>(t, base),
                                  lowBitsReference<std::uint64_t>(t, base, cStrtoul(t, base).erange));
                     }});
    } else {
      all.push_back({"scanLowBits<uint16_t>", [base](const std::string& t) {
                       expectSame("scanLowBits<uint16_t>", t, scanLowBits<std::uint16_t>(t, base),
                                  lowBitsReference<std::uint16_t>(t, base,
                                                                  narrowStrtoul<std::uint16_t>(t, base).erange));
                     }});
    }
  }
  return all;
}

void checkAll(const std::string& text) {
  static const std::vector<Comparison> all = comparisons();
  for (const Comparison& comparison : all) comparison.check(text);
}

TEST(NumberScan, AgreesWithTheCLibraryOnTrickyTexts) {
  using namespace std::string_literals;
  const std::string texts[] = {
      // nothing to read
      "", " ", "\t\n\v\f\r", "+", "-", "+-1", "-+1", "- 1", "x", "z1", "\x85" "1", "\xA0" "1",
      // blanks, signs and where reading stops
      " \t\n\v\f\r7", "+5", "-3", "-0", "12abc", "3\r", "1 2", "0009", "1e5", "1.5", "\xE9" "5",
      // the "0x" prefix: a prefix only when a digit follows
      "0x", "0X", "0x1f", "0XAb", "0xg", "0x 1", "-0x10", " +0x7", "00x1", "x1", "0x0x1", "0xx1",
      // embedded NUL bytes end the number
      "1\0" "2"s, "\0" "5"s, "0\0" "x5"s, "0x\0" "5"s, "-\0" "1"s,
      // the 8-, 16-, 32- and 64-bit boundaries
      "255", "256", "-255", "-256", "65535", "65536", "-65536", "-65537",
      "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-4294967295",
      "-4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
      "-9223372036854775809", "18446744073709551615", "18446744073709551616", "-18446744073709551615",
      "-18446744073709551616", "0xFF", "0x100", "0x7FFFFFFF", "0x80000000", "-0x80000000", "-0x80000001",
      "0xFFFFFFFF", "0x100000000", "-0xFFFFFFFF", "-0x100000000", "0x7FFFFFFFFFFFFFFF", "0x8000000000000000",
      "0xFFFFFFFFFFFFFFFF", "0x10000000000000000", "-0xFFFFFFFFFFFFFFFF", "-0x10000000000000000",
      "FFFFFFFF", "100000000", "1FFFFFFFF",
      // far beyond, and long runs of leading zeros
      std::string(40, '9'), "-" + std::string(40, '9'), "0x" + std::string(40, 'f'), std::string(30, 'F') + "zz",
      "123456789012345678901234567890123", "0x123456789ABCDEF4B523301", std::string(50, '0') + "42",
      "0x" + std::string(50, '0') + "4B523301", "-" + std::string(30, '0') + "1",
  };
  for (const std::string& text : texts) checkAll(text);
}

TEST(NumberScan, AgreesWithTheCLibraryOnRandomShortTexts) {
  // Digits of both bases, runs of them (so that numbers past 64 bits come up
  // as often as short ones), the prefix letters, blanks, signs, a NUL and junk.
  const std::string pieces[] = {"0", "1", "7", "9", "a", "F", "x", "X", " ", "\t", "+", "-",
                                std::string(1, '\0'), "z", "99999", "fffff", "00000", "0x"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int piece = count(random); piece > 0; --piece) text += pieces[pick(random)];
    checkAll(text);
    if (HasFailure()) return;  // the first text that differs is the one to look at
  }
}

}  // namespace
}  // namespace krlog
