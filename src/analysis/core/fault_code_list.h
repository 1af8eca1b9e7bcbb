#pragma once

// The FaultCodeList: the byte list that carries a run's fault codes from the
// code builders to the report.
//
// A list is zero or more groups back to back. All multi-byte fields are
// big-endian.
//   group  = groupId (2) | recordCount (2) | recordCount x record
//   record = kind (1) | 0 (1) | percent (2) | code (16, NUL-padded; a code of
//            exactly 16 characters has no terminating NUL)
// The list travels with its total record count; its byte length is never
// stored but recomputed by walking the group headers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::analysis {

inline constexpr std::size_t kGroupHeaderBytes = 4;
inline constexpr std::size_t kRecordBytes = 20;
inline constexpr std::size_t kCodeBytes = 16;
// recordCount is 16 bits wide.
inline constexpr std::size_t kMaxGroupRecords = 65535;

// What one code builder hands to the driver: its closed groups, followed by
// the records of the group it is still filling.
struct FaultCodePiece {
  std::uint16_t groupId = 0;     // written into every header of this piece
  std::vector<std::uint8_t> bytes;
  std::size_t recordCount = 0;   // all records of the piece
  std::size_t openCount = 0;     // records not yet under a header
};

// Appends one record to the open group. A group that already holds 65535
// records is closed first, so a builder with more codes hands over several
// consecutive groups instead of a header whose count has wrapped. The code is
// cut to 16 characters and ends at its first NUL.
void appendRecord(FaultCodePiece& piece, std::uint8_t kind, std::uint16_t percent,
                  std::string_view code);

// Puts the header in front of the open group's records. A piece without open
// records is left unchanged, so no empty group is ever written.
void closeGroup(FaultCodePiece& piece);

// Byte length of the leading groups of `bytes` that together hold `count`
// records. Never reads past the end of `bytes`: a header that does not fit
// ends the walk, and the result is at most bytes.size().
std::size_t listByteLength(std::size_t count, std::span<const std::uint8_t> bytes);

// Appends the groups of a builder's list behind the run's list and returns the
// new total record count. A list without records leaves the run's list as it is.
std::size_t appendList(std::size_t newCount, std::span<const std::uint8_t> newBytes,
                       std::size_t runCount, std::vector<std::uint8_t>& runBytes);

// One record as a reader sees it.
struct FaultCodeRecord {
  std::uint8_t kind = 0;
  std::uint16_t percent = 0;
  std::string code;  // at most 16 characters

  friend bool operator==(const FaultCodeRecord&, const FaultCodeRecord&) = default;
};

// The big-endian 16-bit field at `offset`.
inline std::uint16_t listWord16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

// One record seen in place: `code` points into the list's bytes.
struct FaultCodeView {
  std::uint8_t kind = 0;
  std::uint16_t percent = 0;
  std::string_view code;  // at most 16 characters
};

// Calls `visit(const FaultCodeView&)` for `count` records from the start of
// the list, group by group, in order. Stops early, without reading past the
// end, when the bytes run out.
template <typename Visit>
void forEachFaultCode(std::size_t count, std::span<const std::uint8_t> bytes, Visit&& visit) {
  std::size_t seen = 0;
  std::size_t offset = 0;
  while (seen < count && offset + kGroupHeaderBytes <= bytes.size()) {
    std::size_t groupRecords = listWord16(bytes, offset + 2);
    offset += kGroupHeaderBytes;
    for (; groupRecords > 0 && seen < count; --groupRecords) {
      if (offset + kRecordBytes > bytes.size()) return;
      const auto* code = reinterpret_cast<const char*>(bytes.data() + offset + 4);
      std::string_view field(code, kCodeBytes);
      visit(FaultCodeView{bytes[offset], listWord16(bytes, offset + 2), field.substr(0, field.find('\0'))});
      offset += kRecordBytes;
      ++seen;
    }
  }
}

// Reads `count` records as forEachFaultCode walks them.
std::vector<FaultCodeRecord> readFaultCodes(std::size_t count,
                                            std::span<const std::uint8_t> bytes);

}  // namespace krlog::analysis
