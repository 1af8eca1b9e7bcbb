/*
 * Chains command-line parsing to recording; a parse failure returns before recordEvent is called,
 * and messages is then left as it was.
 */
#include "ecc_record/recorder_run.h"

#include "ecc_record/command_line.h"
#include "ecc_record/recording/record_event.h"

namespace krlog::ecc_record {

Status runRecorder(std::span<const std::string_view> arguments, MessageList& messages) {
  const StepResult<EventRequest> request = parseCommandLine(arguments);
  if (!request.ok()) return request.failure();
  return recordEvent(request.value(), messages).status;
}

}  // namespace krlog::ecc_record
