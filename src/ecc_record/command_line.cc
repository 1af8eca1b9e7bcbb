#include "ecc_record/command_line.h"

#include <string>

#include "ecc_record/decoding/text_format.h"
#include "ecc_record/recording/recorder_limits.h"

namespace krlog::ecc_record {
namespace {

Message usage(const char* problem) {
  return Message{Channel::standardError,
                 formatText("Error: %s\n       option: \"Path of log directory (default:%s)\" \"Name of error log\"\n",
                            problem, kDefaultLogDirectory)};
}

}  // namespace

StepResult<EventRequest> parseCommandLine(std::span<const std::string_view> arguments) {
  EventRequest request;
  switch (arguments.size()) {
    case 0:
      return usage("Cannot found arguments");
    case 1:
      request.logDirectory = kDefaultLogDirectory;
      request.errorLogName = arguments[0];
      return request;
    case 2:
      request.logDirectory = arguments[0];
      request.errorLogName = arguments[1];
      return request;
    default:
      // A third argument fits neither place; taking a guess could record the
      // event in the wrong log directory.
      return usage("Too many arguments");
  }
}

}  // namespace krlog::ecc_record
