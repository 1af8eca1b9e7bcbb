#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/core/eif_register.h"
#include "analysis/core/error_bit.h"
#include "analysis/core/event_archive_record.h"
#include "analysis/platform/first_seen_list.h"
#include "analysis/platform/pair_key_map.h"

namespace krlog::analysis {

// One 64-bit register as stored in a ".dat" member: least significant byte
// first.
using RegisterBytes = std::array<unsigned char, 8>;

std::uint64_t registerValue(const RegisterBytes& bytes);

// Calls `visit(n)` for every set bit n of `value` in ascending n, with bits
// counted from the most significant end: bit 0 is the top bit (value 1 << 63),
// bit 63 the lowest.
template <typename Visit>
void forEachSetBit(std::uint64_t value, Visit&& visit) {
  while (value != 0) {
    int n = std::countl_zero(value);
    visit(static_cast<std::uint8_t>(n));
    value &= ~(std::uint64_t{1} << (63 - n));
  }
}

// "805080F0": a register address as eight upper-case hexadecimal digits.
std::string addressText(std::uint32_t address);
// A register's value as sixteen upper-case hexadecimal digits, most
// significant first (from the last stored byte to the first).
std::string valueText(const RegisterBytes& bytes);

// The most distinct error bits an event's ErrorBitList holds.
inline constexpr std::size_t kErrorBitCapacity = 262144;

// Builds the ErrorBitList: every bit found is added, each distinct bit once, at
// the place where it was first found, up to `capacity` distinct bits. A new
// bit beyond that cuts the list: it and every later bit are not taken. Each
// addition costs constant time on average.
class ErrorBitCollector {
 public:
  explicit ErrorBitCollector(std::size_t capacity = kErrorBitCapacity) : capacity_(capacity) {}
  void addErrorBit(std::uint32_t address, std::uint8_t bit);
  std::size_t size() const { return bits_.size(); }
  // Whether a distinct bit came after the list was full.
  bool cut() const { return cut_; }
  ErrorBitList take() { return bits_.take(); }

 private:
  static std::uint64_t keyOf(const ErrorBit& bit) { return pairKey(bit.address, bit.bit); }

  std::size_t capacity_;
  bool cut_ = false;
  FirstSeenList<ErrorBit, keyOf> bits_;
};

// Walks one dump pair: the ".tbl" stream (an entry count, then start address
// and byte length per block, little-endian) and the ".dat" stream (the values
// of the blocks' registers in order). Adds every set bit to `bits`; when
// `eifDump` is set, fills the EIF register texts of the fixed addresses. A
// table entry or a register that the stream delivers only in part counts as
// not delivered; a table shorter than its 4-byte count has no entries. The
// walk ends as soon as `bits` is cut.
void walkRegisterDump(std::FILE* table, std::FILE* data, bool eifDump, ErrorBitCollector& bits,
                      std::array<EifRegister, 4>& eifRegisters);

// Reads the dump pairs the archive's listing named, in order. A kind named
// again is read once (a second reading finds nothing new); reading stops once
// the list is cut. Never fails: a dump that cannot be read contributes nothing.
EventErrorBits readRegisterDumps(const EventArchive& archive);

}  // namespace krlog::analysis
