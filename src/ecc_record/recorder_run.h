#pragma once

#include <span>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// One run of the recorder over the arguments after the program name: the
// event the command line names, recorded (recording/record_event.h). Notes
// gathered on the way go to messages; a failure carries the message that ends
// the run.
Status runRecorder(std::span<const std::string_view> arguments, MessageList& messages);

}  // namespace krlog::ecc_record
