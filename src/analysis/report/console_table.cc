#include "analysis/report/console_table.h"

#include <cstdio>
#include <optional>

namespace krlog::analysis {

namespace {

// Column widths of a row; a value that fills its width runs straight into the
// next column. The code column keeps at least one blank after its 16 characters.
constexpr int kIndent = 4;
constexpr int kCodeColumns = 17;
constexpr int kCodeWidth = 16;
constexpr int kNameWidth = 28;
constexpr int kSerialWidth = 13;
constexpr int kBusIdWidth = 26;

// A text cut to `width` characters and filled with blanks to `columns`.
std::string column(const std::string& text, int width, int columns) {
  std::string out = text.substr(0, static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(columns), ' ');
  return out;
}

std::string percentColumn(int percent) {
  char field[32];
  std::snprintf(field, sizeof field, "  %3d   ", percent);
  return field;
}

}  // namespace

std::vector<std::string> consoleTableHead() {
  return {
      std::string(66, ' ') + "<LEVEL=FRU>\n",
      "    UNIT                 %   NAME                        SERIAL NO.   BUS ID\n",
      std::string(80, '-') + "\n",
  };
}

std::string consoleTableRow(const ReportUnit& unit, ShareSplit split) {
  const std::optional<SplitShares> shares = splitShares(split);
  return std::string(kIndent, ' ') + column(unit.code, kCodeWidth, kCodeColumns) +
         percentColumn(shares ? shares->card : unit.percent) + column(unit.name, kNameWidth, kNameWidth) +
         column(unit.serial, kSerialWidth, kSerialWidth) + column(unit.busId, kBusIdWidth, kBusIdWidth) + "\n";
}

std::string hostRow(ShareSplit split) {
  const std::optional<SplitShares> shares = splitShares(split);
  if (!shares) return "";
  // The host server's row names no serial number or bus id.
  return std::string(kIndent, ' ') + column(std::string(kHostUnitCode), kCodeWidth, kCodeColumns) +
         percentColumn(shares->host) + std::string(kHostUnitName) + "\n";
}

std::vector<std::string> consoleTableRows(const SuspectTable& table) {
  std::vector<std::string> lines;
  for (const ReportUnit& unit : table.units) lines.push_back(consoleTableRow(unit, table.split));
  if (table.split != ShareSplit::OWN) lines.push_back(hostRow(table.split));
  lines.push_back("\n");
  return lines;
}

}  // namespace krlog::analysis
