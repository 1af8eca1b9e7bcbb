#include "analysis/report/syslog_output.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kNameWidth = 28;
constexpr std::size_t kSerialWidth = 13;
constexpr std::size_t kBusIdWidth = 26;

std::string labelled(std::string_view label, const std::string& value, std::size_t width) {
  if (value.empty()) return {};
  return std::string(label) + value.substr(0, width);
}

}  // namespace

std::string reportMessageText(std::string_view logNumber, std::string_view cardNumber, std::string_view text) {
  std::string message = "LOG_NO.";
  message.append(logNumber).append(": KR").append(cardNumber).append(": ").append(text);
  return message;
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
