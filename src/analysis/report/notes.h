#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "analysis/core/error_bit.h"
#include "analysis/report/report_input.h"
#include "analysis/report/report_model.h"
#include "analysis/report/suspect_unit.h"

namespace krlog::analysis {

// The notes of the analysis result: the failed initialisation step, a lost
// heartbeat or link, the advice to the operator, whether the event is a
// follow-up, the failed units, the environment failures, the vector register
// parity errors, the sensor alert and the correctable errors, in that order.
//
// Some events end the notes early (heartbeat, link down, an event without a
// cause or with an abnormal status); the notes up to that point are returned
// and the report goes on with its own ending.
//
// Initialisation log data: the step word (805010D0) and the word after it
// (805010D8), each as the dumps held it (empty when they did not).
std::vector<ReportNote> eventNotes(const ReportEvent& event, const SuspectList& suspects,
                                   const NoteFlags& flags, const EvlParity& evlParity);

// True when the event's ErrorCode names a common block (processor network,
// cache bank, memory controller or HBM stack) and the error bits that show it
// to be the first event of that block are not all in `errorBits`.
bool isFollowUpEvent(std::string_view errorCode, std::span<const ErrorBit> errorBits);

}  // namespace krlog::analysis
