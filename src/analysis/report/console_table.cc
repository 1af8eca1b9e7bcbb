#include "analysis/report/console_table.h"

#include <cstdio>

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

struct SplitLayout {
  ShareSplit split;
  const char* cardPercent;  // replaces the unit's own percent
  const char* hostRow;
};

constexpr SplitLayout kSplitLayouts[] = {
    {ShareSplit::SPLIT_95_5, "   95   ", "    KH                   5   Other(MB,PCIe-riser,CPU etc)\n"},
    {ShareSplit::SPLIT_90_10, "   90   ", "    KH                  10   Other(MB,PCIe-riser,CPU etc)\n"},
    {ShareSplit::SPLIT_25_75, "   25   ", "    KH                  75   Other(MB,PCIe-riser,CPU etc)\n"},
};

const SplitLayout* layoutOf(ShareSplit split) {
  for (const SplitLayout& layout : kSplitLayouts) {
    if (layout.split == split) return &layout;
  }
  return nullptr;
}

// A text cut to `width` characters and filled with blanks to `columns`.
std::string column(const std::string& text, int width, int columns) {
  std::string out = text.substr(0, static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(columns), ' ');
  return out;
}

}  // namespace

std::vector<std::string> consoleTableHead() {
  return {
      std::string(66, ' ') + "<LEVEL=FRU>\n",
      "    UNIT                 %   NAME                        SERIAL NO.   BUS ID\n",
      std::string(80, '-') + "\n",
  };
}

std::string consoleTableRow(const SuspectUnit& unit, ShareSplit split) {
  std::string percent;
  if (const SplitLayout* layout = layoutOf(split)) {
    percent = layout->cardPercent;
  } else {
    char field[32];
    std::snprintf(field, sizeof field, "  %3d   ", unit.percent);
    percent = field;
  }
  return std::string(kIndent, ' ') + column(unit.code, kCodeWidth, kCodeColumns) + percent +
         column(unit.unitName, kNameWidth, kNameWidth) + column(unit.serial, kSerialWidth, kSerialWidth) +
         column(unit.busId, kBusIdWidth, kBusIdWidth) + "\n";
}

std::string hostRow(ShareSplit split) {
  const SplitLayout* layout = layoutOf(split);
  return layout != nullptr ? layout->hostRow : "";
}

std::vector<std::string> consoleTableRows(const SuspectList& suspects, ShareSplit split) {
  std::vector<std::string> lines;
  for (const SuspectUnit& unit : suspects) {
    if (unit.percent > 0) lines.push_back(consoleTableRow(unit, split));
  }
  if (split != ShareSplit::OWN) lines.push_back(hostRow(split));
  lines.push_back("\n");
  return lines;
}

}  // namespace krlog::analysis
