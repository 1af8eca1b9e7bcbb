#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "common/little_endian.h"

namespace krlog {

// A register dump is a pair of files. The table, "<kind>.tbl", holds a 4-byte
// entry count, then per entry the 4-byte start address and the 4-byte length
// in bytes of one block of consecutive 64-bit registers; the data,
// "<kind>.dat", holds the blocks' register values one after the other in table
// order, 8 bytes a register. Every number is little-endian; the count and the
// lengths are signed (two's complement).
inline constexpr std::size_t kDumpCountBytes = 4;
inline constexpr std::size_t kDumpEntryBytes = 8;
inline constexpr std::size_t kDumpRegisterBytes = 8;

// One table entry as written.
struct DumpEntry {
  std::uint32_t start = 0;
  std::int32_t byteLength = 0;

  // The registers of the block: whole 8-byte registers only, none for a
  // length below 8 (negative ones included).
  std::uint64_t registerCount() const { return byteLength < 8 ? 0 : static_cast<std::uint64_t>(byteLength) / 8; }

  friend bool operator==(const DumpEntry&, const DumpEntry&) = default;
};

// The address of register `index` of a block: start + 8 * index, wrapping at
// 32 bits.
constexpr std::uint32_t dumpRegisterAddress(std::uint32_t start, std::uint64_t index) {
  return start + static_cast<std::uint32_t>(index * 8);
}

// A dump's register value from its 8 stored bytes.
inline std::uint64_t dumpRegisterValue(const unsigned char* bytes) { return littleEndian64(bytes); }

// Reads a table entry by entry from a source that fills the whole buffer
// asked for or returns false: a count or an entry the source delivers only in
// part counts as not delivered. A table too short for its count has no
// entries; a table that ends before its count of entries is cut short.
class DumpTableReader {
 public:
  using ReadExact = std::function<bool(unsigned char* out, std::size_t size)>;

  explicit DumpTableReader(ReadExact source);

  // The count as written; none when the table is too short to hold it. A
  // negative count means no entries.
  std::int32_t entryCount() const { return entryCount_; }
  // The next entry, or nothing after the count's last entry or at a table
  // cut short.
  std::optional<DumpEntry> next();
  // Whether the table ended before the count of entries was read.
  bool cutShort() const { return cutShort_; }
  // How many entries were read so far.
  std::int32_t entriesRead() const { return entriesRead_; }

 private:
  ReadExact source_;
  std::int32_t entryCount_ = 0;
  std::int32_t entriesRead_ = 0;
  bool cutShort_ = false;
};

// A table's bytes: the count of entries, then the entries.
std::string dumpTableBytes(std::span<const DumpEntry> entries);
// A dump data file's bytes: the registers' values in order.
std::string dumpDataBytes(std::span<const std::uint64_t> values);

}  // namespace krlog
