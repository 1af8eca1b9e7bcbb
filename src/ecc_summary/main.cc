// krlog_ecc_summary CARD TYPE [DIRECTORY]: counts and lists a card's
// correctable errors of one fault type per error location.

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/programs.h"
#include "ecc_summary/ecc_log_scan.h"
#include "ecc_summary/summary_arguments.h"
#include "ecc_summary/summary_report.h"
#include "ecc_summary/summary_state.h"

namespace {

bool writeAll(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = krlog::answerInformationRequest(krlog::kViewerProgram, argc, argv)) return *answered;
  using namespace krlog::ecc_summary;

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseArguments(args);
  if (const auto* failure = std::get_if<ArgumentFailure>(&parsed)) {
    writeAll(stderr, failure->message);
    return failure->exitStatus;
  }

  SummaryState state;
  state.arguments = std::get<SummaryArguments>(std::move(parsed));
  state.faultType = findFaultType(state.arguments.faultType);

  if (auto readError = scanEccLogs(state.arguments.directory, state.arguments.card, *state.faultType, state.summary)) {
    writeAll(stderr, *readError);
    return 1;
  }
  if (!writeAll(stdout, formatReport(state.arguments.card, *state.faultType, state.summary))) {
    writeAll(stderr, "Error: cannot write the report\n");
    return 1;
  }
  return 0;
}
