// The JSON document of a report whose texts come from outside: the FRU
// table's rows (unit names and notes), the card's INFO.txt values and a
// definition's description, any bytes at all. The document must always be
// one well-formed JSON text, whatever the input holds.
//
// Input: the FRU table text, then the board name, the serial number, the bus
// id and a root cause's description, each after a NUL byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/core/fault_code_list.h"
#include "analysis/report/json_renderer.h"
#include "analysis/report/report.h"

using namespace krlog::analysis;

namespace {

std::vector<std::string_view> splitAtNul(std::string_view text, std::size_t parts) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < parts) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) break;
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.push_back(text);
  pieces.resize(parts);
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = splitAtNul({reinterpret_cast<const char*>(data), size}, 5);
  const FruTable table = parseFruText(parts[0]);

  // Every row's code as a fault code, so each row's texts reach the notes.
  FaultCodePiece codes;
  for (const FruEntry& row : table.rows()) appendRecord(codes, 0, 0, row.code);
  appendRecord(codes, 0, 100, "fruKR");
  closeGroup(codes);

  const std::string eventStamp = "261216080419";
  ReportInput input;
  input.event.eventStamp = eventStamp;
  input.event.logNumber = "00042";
  input.event.cardNumber = "1";
  input.event.category = "ERR_CORE";
  input.event.errorCode = "03";
  input.event.status = "ST=0000";
  input.event.causeFound = true;
  input.faultCodes = codes.bytes;
  input.faultCodeCount = codes.recordCount;
  input.card = {std::string(parts[1]), std::string(parts[2]), std::string(parts[3])};
  const std::vector<RootCause> causes = {{{.bitName = "EIA30A", .description = parts[4], .upperAddress = 0x80418900,
                                           .address = 0x80418908, .upperBit = 0, .bit = 5, .caseNumber = 5},
                                          1}};
  input.rootCauses = causes;

  JsonRenderer renderer;
  renderer.report(buildReport(input, table));
  const OutputLines lines = renderer.finish(0);
  if (lines.size() != 1) __builtin_trap();
  // One document and nothing after it; parse() refuses trailing text.
  const nlohmann::json document = nlohmann::json::parse(lines[0].text, nullptr, false);
  if (document.is_discarded()) __builtin_trap();
  if (document.at("card").at("busId").get<std::string>().size() < parts[3].size() &&
      parts[3].find('\0') == std::string_view::npos) {
    // A replaced byte grows to three; nothing is ever dropped.
    __builtin_trap();
  }
  return 0;
}
