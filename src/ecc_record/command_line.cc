#include "ecc_record/command_line.h"

#include "ecc_record/recording/capacity.h"
#include "ecc_record/decoding/text_format.h"

namespace krlog::ecc_record {
namespace {

Status usage(const char* problem) {
  return Status::error(
      formatText("Error: %s\n       option: \"Path of log directory (default:%s)\" \"Name of error log\"\n", problem,
                 kDefaultLogDirectory));
}

}  // namespace

Status parseCommandLine(std::span<const std::string_view> arguments, RecorderState& state) {
  switch (arguments.size()) {
    case 0:
      return usage("Cannot found arguments");
    case 1:
      state.logDirectory = kDefaultLogDirectory;
      state.errorLogName = arguments[0];
      break;
    case 2:
      state.logDirectory = arguments[0];
      state.errorLogName = arguments[1];
      break;
    default:
      // A third argument fits neither place; taking a guess could record the
      // event in the wrong log directory.
      return usage("Too many arguments");
  }
  if (Status status = checkLength("log directory", state.logDirectory, kLogDirectoryCapacity); status.failed()) {
    return status;
  }
  return checkLength("error log name", state.errorLogName, kErrorLogNameCapacity);
}

}  // namespace krlog::ecc_record
