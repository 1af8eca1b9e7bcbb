#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"
#include "analysis/report/suspect_list.h"

namespace krlog::analysis {

// The full text of one report message: "LOG_NO.<log number>: KR<card>: <text>".
// The text is data; main writes the message at LOG_NOTICE with a "%s" format.
std::string reportMessageText(const AnalysisState& state, std::string_view text);

// Queues one report message for the system log.
void sendReportMessage(const AnalysisState& state, std::string_view text, OutputLines& out);

// The card line of a unit: "KR card: <name>   serial no: <serial>   Bus ID: <bus id> ".
// A part whose value is empty is left out, label included; its blanks stay.
std::string cardLineText(const SuspectUnit& unit);

// Queues the card line of every unit with a positive percent, in list order.
void sendCardLines(const AnalysisState& state, const SuspectList& suspects, OutputLines& out);

}  // namespace krlog::analysis
