// krlog_ecc_summary CARD TYPE [DIRECTORY]: counts and lists a card's
// correctable errors of one fault type per error location. With --json the
// same figures as JSON; --all gives a line per card and fault type;
// --prometheus FILE writes every location's figures as metrics.

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/atomic_file.h"
#include "common/programs.h"
#include "ecc_summary/ecc_log_scan.h"
#include "ecc_summary/fleet_report.h"
#include "ecc_summary/metrics_text.h"
#include "ecc_summary/summary_json.h"
#include "ecc_summary/summary_report.h"
#include "ecc_summary/summary_state.h"
#include "ecc_summary/viewer_command.h"

namespace {

using namespace krlog::ecc_summary;

// The flush is part of the result because stdio buffers the text: a full disk may show only when
// the buffer is written out, which would otherwise happen at exit, after the status was chosen.
bool writeAll(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

// Turns the outcome of the write into the exit status, so a report that was cut short ends the
// program with 1.
int printOrFail(const std::string& text) {
  if (writeAll(stdout, text)) return 0;
  writeAll(stderr, "Error: cannot write the report\n");
  return 1;
}

// Dereferences the result of findFaultType without a null test. This rests on parseArguments
// having refused any type outside 1 to 7, the numbers kFaultTypes holds.
int viewOneLog(const ViewerCommand& command) {
  SummaryState state;
  state.arguments = command.oneLog;
  state.faultType = findFaultType(state.arguments.faultType);
  const ScanStatus scanned =
      scanEccLogs(state.arguments.directory, state.arguments.card, *state.faultType, state.summary);
  if (!scanned.ok()) {
    writeAll(stderr, scanned.failure());
    return 1;
  }
  const int card = state.arguments.card;
  return printOrFail(command.json ? formatSummaryJson(card, *state.faultType, state.summary)
                                  : formatReport(card, *state.faultType, state.summary));
}

// Serves both --all and --prometheus, which share one scan of every card's logs and differ in what
// is written from the tally.
int viewAllLogs(const ViewerCommand& command) {
  FleetTally fleet;
  // A failed scan returns before replaceFile is reached, so a metrics file from an earlier run
  // stays as it was.
  if (const ScanStatus scanned = scanAllEccLogs(command.directory, fleet); !scanned.ok()) {
    writeAll(stderr, scanned.failure());
    return 1;
  }
  if (command.mode == ViewerMode::allLogs) {
    return printOrFail(command.json ? formatFleetJson(fleet) : formatFleetReport(fleet));
  }
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  if (const krlog::Status written = krlog::replaceFile(command.metricsFile, formatMetrics(fleet, now));
      !written.ok()) {
    writeAll(stderr, "Error: cannot write file(" + command.metricsFile + "): " + written.failure().text() + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the parsing, so a request answered here is never judged as viewer arguments.
  if (const auto answered = krlog::answerInformationRequest(krlog::kViewerProgram, argc, argv)) return *answered;

  // Leaves out the program name. The views point into argv, which lasts as long as main.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseCommandLine(args);
  if (const auto* failure = std::get_if<ArgumentFailure>(&parsed)) {
    writeAll(stderr, failure->message);
    return failure->exitStatus;
  }
  const ViewerCommand& command = std::get<ViewerCommand>(parsed);
  return command.mode == ViewerMode::oneLog ? viewOneLog(command) : viewAllLogs(command);
}
