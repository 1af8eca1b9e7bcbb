#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/core/output_lines.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// "LOG_NO.", the number, ": " and the text: how every system-log line of a
// run begins.
std::string filedUnder(std::string_view logNumber, std::string_view text);

// The full text of one report message: "LOG_NO.<log number>: KR<card>: <text>".
// The text is data; main writes the message at LOG_NOTICE with a "%s" format.
std::string reportMessageText(std::string_view logNumber, std::string_view cardNumber, std::string_view text);

// The card line of a unit: "KR card: <name>   serial no: <serial>   Bus ID: <bus id> ".
// A part whose value is empty is left out, label included; its blanks stay.
std::string cardLineText(const ReportUnit& unit);

// Queues the card line of every unit, in order, filed under the log and card number.
void sendCardLines(std::string_view logNumber, std::string_view cardNumber, std::span<const ReportUnit> units,
                   OutputLines& out);

}  // namespace krlog::analysis
