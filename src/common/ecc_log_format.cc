/*
 * Builds and takes apart ECC log file names and formats one log row as a CSV line. Both name
 * functions rely on the same form: board, underscore, log name, suffix.
 */
#include "common/ecc_log_format.h"

#include <span>

#include "common/hex_digits.h"

namespace krlog {
namespace {

constexpr std::string_view kCsvSuffix = ".csv";

// Writes the comma first, so it must follow an earlier field. The bytes 0A and FF become ",0AFF",
// and an empty span leaves an empty field.
void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
  out.push_back(',');
  for (std::uint8_t byte : bytes) appendHexByte(out, byte, HexCase::upper);
}

// A text as one field of one line: the characters that would end the field
// or the line become kFieldStandIn.
void appendField(std::string& out, const std::string& text) {
  for (char c : text) out.push_back(c == ',' || c == '\r' || c == '\n' ? kFieldStandIn : c);
}

}  // namespace

std::string eccLogFileName(std::string_view board, EccLog log) {
  std::string name(board);
  name += '_';
  name += eccLogName(log);
  name += kCsvSuffix;
  return name;
}

std::optional<EccLogFileName> splitEccLogFileName(std::string_view name) {
  if (!name.ends_with(kCsvSuffix)) return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - kCsvSuffix.size());
  for (std::size_t log = 0; log < kEccLogNames.size(); ++log) {
    const std::string_view logName = kEccLogNames[log];
    // The length test comes first, as the underscore's index would otherwise wrap below zero. With
    // a four-letter log name, the stem "b1_abcd" has its underscore at 7 - 4 - 1 = 2, leaving
    // "b1".
    if (stem.size() > logName.size() && stem.ends_with(logName) && stem[stem.size() - logName.size() - 1] == '_') {
      // The position in kEccLogNames becomes the enum value, so the two must keep the same order.
      return EccLogFileName{stem.substr(0, stem.size() - logName.size() - 1), static_cast<EccLog>(log)};
    }
  }
  return std::nullopt;
}

std::string formatEccRow(const EccLogRow& row) {
  std::string line;
  line.reserve(160);
  for (const std::string* text : {&row.date, &row.krNo, &row.errNo, &row.cpuId, &row.unit, &row.blk}) {
    if (text != &row.date) line.push_back(',');
    appendField(line, *text);
  }
  appendHex(line, std::span(&row.pos, 1));
  appendHex(line, row.adr);
  appendHex(line, row.synd);
  appendHex(line, row.etc);
  appendHex(line, row.data0);
  appendHex(line, row.data1);
  appendHex(line, row.ecc);
  line += ',' + std::to_string(row.ovf) + ',' + std::to_string(row.cnt) + '\n';
  return line;
}

}  // namespace krlog
