/*
 * Builds system-log text in layers: the log number goes in front of any line, the card number is
 * added for report messages, and card lines are such messages made from a unit's fields. Nothing
 * is written here; finished lines are appended to the caller's list.
 */
#include "analysis/report/syslog_output.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kNameWidth = 28;
constexpr std::size_t kSerialWidth = 13;
constexpr std::size_t kBusIdWidth = 26;

// An empty value drops its label too. Otherwise only the value is cut to the width, never the
// label; substr accepts a width beyond the end, so short values pass whole.
std::string labelled(std::string_view label, const std::string& value, std::size_t width) {
  if (value.empty()) return {};
  return std::string(label) + value.substr(0, width);
}

}  // namespace

std::string filedUnder(std::string_view logNumber, std::string_view text) {
  std::string line = "LOG_NO.";
  line.append(logNumber).append(": ").append(text);
  return line;
}

std::string reportMessageText(std::string_view logNumber, std::string_view cardNumber, std::string_view text) {
  std::string cardText = "KR";
  cardText.append(cardNumber).append(": ").append(text);
  return filedUnder(logNumber, cardText);
}

std::string cardLineText(const ReportUnit& unit) {
  return labelled("KR card: ", unit.name, kNameWidth) + "   " + labelled("serial no: ", unit.serial, kSerialWidth) +
         "   " + labelled("Bus ID: ", unit.busId, kBusIdWidth) + " ";
}

void sendCardLines(std::string_view logNumber, std::string_view cardNumber, std::span<const ReportUnit> units,
                   OutputLines& out) {
  for (const ReportUnit& unit : units) {
    out.push_back({Channel::systemLog, reportMessageText(logNumber, cardNumber, cardLineText(unit))});
  }
}

}  // namespace krlog::analysis
