#pragma once

#include <span>
#include <string_view>

#include "ecc_record/recording/record_event.h"
#include "ecc_record/recording/step_result.h"

namespace krlog::ecc_record {

// krlog_ecc_record [LOGDIR] NAME: the event the arguments after the program
// name ask for, in LOGDIR or the default log directory; the usage when there
// are none or too many.
StepResult<EventRequest> parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace krlog::ecc_record
