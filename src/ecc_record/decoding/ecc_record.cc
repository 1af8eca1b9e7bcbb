#include "ecc_record/decoding/ecc_record.h"

#include <span>

namespace krlog::ecc_record {

void applyCounterRule(EccRecord& record, std::uint32_t count, bool overflow) {
  record.ovf = overflow ? 1 : 0;
  record.cnt = overflow ? 128 : static_cast<std::int32_t>(count);
}

namespace {

void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(',');
  for (std::uint8_t byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
}

// A text as one field of one line: the characters that would end the field
// or the line become kFieldStandIn.
void appendField(std::string& out, const std::string& text) {
  for (char c : text) out.push_back(c == ',' || c == '\r' || c == '\n' ? kFieldStandIn : c);
}

}  // namespace

std::string formatEccRow(const EccRecord& record) {
  std::string row;
  row.reserve(160);
  for (const std::string* text : {&record.date, &record.krNo, &record.errNo, &record.cpuId, &record.unit,
                                  &record.blk}) {
    if (text != &record.date) row.push_back(',');
    appendField(row, *text);
  }
  appendHex(row, std::span(&record.pos, 1));
  appendHex(row, record.adr);
  appendHex(row, record.synd);
  appendHex(row, record.etc);
  appendHex(row, record.data0);
  appendHex(row, record.data1);
  appendHex(row, record.ecc);
  row += ',' + std::to_string(record.ovf) + ',' + std::to_string(record.cnt) + '\n';
  return row;
}

}  // namespace krlog::ecc_record
