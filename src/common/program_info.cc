/*
 * Answers help and version requests in two steps: one function picks the text from the first
 * argument alone, and another prints it and turns the outcome into an exit status. An empty result
 * means that the program should carry on with its normal work.
 */
#include "common/program_info.h"

#include <cstdio>
#include <vector>

#include "common/program_version.h"

namespace krlog {

std::string versionText(const ProgramInfo& program) {
  return std::string(program.name) + " (" KRLOG_PROJECT_NAME ") " KRLOG_PROJECT_VERSION "\n";
}

std::optional<std::string> informationRequested(const ProgramInfo& program,
                                                std::span<const std::string_view> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  if (first == "--help" || (program.shortHelp && first == "-h")) return std::string(program.usage);
  if (first == "--version") return versionText(program);
  return std::nullopt;
}

std::optional<int> answerInformationRequest(const ProgramInfo& program, int argc, char** argv) {
  // Skips the program name only if there is one; with argc 0 the range is empty.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::optional<std::string> answer = informationRequested(program, arguments);
  if (!answer) return std::nullopt;
  const bool written = std::fwrite(answer->data(), 1, answer->size(), stdout) == answer->size();
  // Output is buffered, so a write error may show only at the flush; both steps must succeed for
  // status 0.
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace krlog
