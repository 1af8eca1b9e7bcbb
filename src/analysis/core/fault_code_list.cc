/*
 * Packs fault code records into counted groups, and joins and rereads lists of such groups.
 * Records first go in bare at the end of a piece, and closeGroup then slips the header in before
 * them, so a piece must be closed before its bytes reach appendList. The walks find each next
 * group from these headers alone.
 */
#include "analysis/core/fault_code_list.h"

#include <algorithm>

namespace krlog::analysis {

namespace {

void writeBigEndian16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 8);
  out[1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void appendRecord(FaultCodePiece& piece, std::uint8_t kind, std::uint16_t percent,
                  std::string_view code) {
  if (piece.openCount == kMaxGroupRecords) closeGroup(piece);

  // Without a NUL, find gives npos and min picks 16.
  code = code.substr(0, std::min(code.find('\0'), kCodeBytes));
  const std::size_t offset = piece.bytes.size();
  // The zero fill supplies byte 1 and the code's padding. The record pointer is taken only
  // afterwards, because resize may move the storage.
  piece.bytes.resize(offset + kRecordBytes, 0);
  std::uint8_t* record = piece.bytes.data() + offset;
  record[0] = kind;
  writeBigEndian16(record + 2, percent);
  std::copy(code.begin(), code.end(), record + 4);

  ++piece.openCount;
  ++piece.recordCount;
}

void closeGroup(FaultCodePiece& piece) {
  if (piece.openCount == 0) return;
  // The open records are the tail of the bytes: 3 of them in 60 bytes put the header at offset 0,
  // and the piece grows to 64.
  const std::size_t headerOffset = piece.bytes.size() - kRecordBytes * piece.openCount;
  std::uint8_t header[kGroupHeaderBytes];
  writeBigEndian16(header, piece.groupId);
  writeBigEndian16(header + 2, static_cast<std::uint16_t>(piece.openCount));
  piece.bytes.insert(piece.bytes.begin() + static_cast<std::ptrdiff_t>(headerOffset), header,
                     header + kGroupHeaderBytes);
  piece.openCount = 0;
}

// Counts whole groups only: a count of 1 on a group of 3 records still yields 64.
std::size_t listByteLength(std::size_t count, std::span<const std::uint8_t> bytes) {
  std::size_t offset = 0;
  std::size_t records = 0;
  while (records < count && offset + kGroupHeaderBytes <= bytes.size()) {
    const std::size_t groupRecords = listWord16(bytes, offset + 2);
    offset += kGroupHeaderBytes + kRecordBytes * groupRecords;
    records += groupRecords;
  }
  return std::min(offset, bytes.size());
}

std::size_t appendList(std::size_t newCount, std::span<const std::uint8_t> newBytes,
                       std::size_t runCount, std::vector<std::uint8_t>& runBytes) {
  const std::size_t newLength = listByteLength(newCount, newBytes);
  if (newLength != 0) {
    // Bytes behind the counted groups must go, or a later walk would read them as the next header.
    runBytes.resize(listByteLength(runCount, runBytes));
    runBytes.insert(runBytes.end(), newBytes.begin(),
                    newBytes.begin() + static_cast<std::ptrdiff_t>(newLength));
  }
  return newCount + runCount;
}

std::vector<FaultCodeRecord> readFaultCodes(std::size_t count,
                                            std::span<const std::uint8_t> bytes) {
  std::vector<FaultCodeRecord> records;
  forEachFaultCode(count, bytes, [&records](const FaultCodeView& record) {
    records.push_back({record.kind, record.percent, std::string(record.code)});
  });
  return records;
}

}  // namespace krlog::analysis
