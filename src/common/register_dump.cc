/*
 * Turns register dump tables and data into bytes and reads tables back one entry at a time. The
 * reader takes the count when it is constructed, so each later next() starts at an entry boundary.
 */
#include "common/register_dump.h"

#include <utility>

#include "common/little_endian.h"

namespace krlog {

DumpTableReader::DumpTableReader(ReadExact source) : source_(std::move(source)) {
  unsigned char count[kDumpCountBytes];
  // A failed read leaves the count at 0, so next() ends at once without reporting a cut-short
  // table.
  if (source_(count, sizeof count)) entryCount_ = static_cast<std::int32_t>(littleEndian32(count));
}

std::optional<DumpEntry> DumpTableReader::next() {
  // Testing cutShort_ first keeps a failed source from being asked again, when its position may
  // lie inside an entry.
  if (cutShort_ || entriesRead_ >= entryCount_) return std::nullopt;
  unsigned char raw[kDumpEntryBytes];
  if (!source_(raw, sizeof raw)) {
    cutShort_ = true;
    return std::nullopt;
  }
  ++entriesRead_;
  return DumpEntry{littleEndian32(raw), static_cast<std::int32_t>(littleEndian32(raw + 4))};
}

std::string dumpTableBytes(std::span<const DumpEntry> entries) {
  std::string bytes;
  bytes.reserve(kDumpCountBytes + kDumpEntryBytes * entries.size());
  appendLittleEndian(bytes, static_cast<std::uint32_t>(entries.size()), kDumpCountBytes);
  for (const DumpEntry& entry : entries) {
    appendLittleEndian(bytes, entry.start, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(entry.byteLength), 4);
  }
  return bytes;
}

std::string dumpDataBytes(std::span<const std::uint64_t> values) {
  std::string bytes;
  bytes.reserve(kDumpRegisterBytes * values.size());
  for (std::uint64_t value : values) appendLittleEndian(bytes, value, kDumpRegisterBytes);
  return bytes;
}

}  // namespace krlog
