#pragma once

#include <vector>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"
#include "analysis/report/suspect_list.h"

namespace krlog::analysis {

// The note section of the analysis result, below "    Note:": the failed
// initialisation step, a lost heartbeat or link, the advice to the operator,
// whether the event is a follow-up, the failed units, the environment
// failures, the vector register parity errors, the sensor alert and the
// correctable errors, in that order.
//
// Console mode: standard-output lines, each with its indent and newline.
// Syslog mode: one bare message text per note, without the
// "LOG_NO.%s: KR%s: " prefix, which the report adds when it sends each text
// through `sendReportMessage`; console-only notes and empty lines are left out.
//
// Some events end the section early (heartbeat, link down, an event without a
// cause or with an abnormal status); the lines up to that point are returned
// and the report goes on with its own ending.
//
// Initialisation log data: the step word (805010D0) and the word after it
// (805010D8) are shown as sixteen characters each. When the second register
// was not in the dumps, its two groups are shown as "--------" rather than as
// digits or NUL bytes.
OutputLines eventNotes(const AnalysisState& state, const SuspectList& suspects,
                                   const NoteFlags& flags, const EvlParity& evlParity);

// True when the event's ErrorCode names a common block (processor network,
// cache bank, memory controller or HBM stack) and the error bits that show it
// to be the first event of that block are not all in `errorBits`.
bool isFollowUpEvent(const std::string& errorCode, const ErrorBitList& errorBits);

}  // namespace krlog::analysis
