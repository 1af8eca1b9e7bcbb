#pragma once

#include <span>
#include <string_view>

#include "ecc_record/recording/recorder_state.h"
#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// krlog_ecc_record [LOGDIR] NAME: fills logDirectory (LOGDIR, or the default
// log directory) and errorLogName from the arguments after the program name.
Status parseCommandLine(std::span<const std::string_view> arguments, RecorderState& state);

}  // namespace krlog::ecc_record
