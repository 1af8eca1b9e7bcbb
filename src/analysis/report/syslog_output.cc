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

std::string reportMessageText(const AnalysisState& state, std::string_view text) {
  std::string message = "LOG_NO." + state.logNumber + ": KR" + state.summary.cardNumber + ": ";
  message += text;
  return message;
}

void sendReportMessage(const AnalysisState& state, std::string_view text, OutputLines& out) {
  out.push_back({Channel::systemLog, reportMessageText(state, text)});
}

std::string cardLineText(const SuspectUnit& unit) {
  return labelled("KR card: ", unit.unitName, kNameWidth) + "   " +
         labelled("serial no: ", unit.serial, kSerialWidth) + "   " +
         labelled("Bus ID: ", unit.busId, kBusIdWidth) + " ";
}

void sendCardLines(const AnalysisState& state, const SuspectList& suspects, OutputLines& out) {
  for (const SuspectUnit& unit : suspects) {
    if (unit.percent > 0) sendReportMessage(state, cardLineText(unit), out);
  }
}

}  // namespace krlog::analysis
