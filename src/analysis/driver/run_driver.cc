/*
 * Runs the analysis stages in order on one AnalysisState, which carries results from stage to
 * stage, and writes a stage's lines before the next one starts. The first outcome that holds an
 * exit status ends the run with it; otherwise the run ends with kNormalStatus.
 */
#include "analysis/driver/run_driver.h"

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/acquisition/definition_table.h"
#include "analysis/acquisition/log_summary.h"
#include "analysis/driver/state_dump.h"
#include "analysis/faultcode/derivation.h"
#include "analysis/report/report.h"

namespace krlog::analysis {

namespace {
constexpr std::string_view kSyslogArgument = "-syslog";
constexpr int kNormalStatus = 0;
}  // namespace

int runAnalysis(AnalysisState& state, std::span<const std::string> arguments,
                OutcomeWriter& writer, RunOptions options) {
  // Only the second argument can choose the system log: "-syslog" given alone is taken as the log
  // argument and the mode stays console. The size test must come first, as it guards the access.
  state.outputMode = arguments.size() >= 2 && arguments[1] == kSyslogArgument ? OutputMode::syslog
                                                                               : OutputMode::console;
  if (state.outputMode == OutputMode::syslog) writer.openSystemLog();
  state.logArgument = arguments.empty() ? std::string() : arguments[0];
  state.summaryPath = kDefaultSummaryPath;
  state.definitionFilePath = kDefinitionFilePath;
  state.fruTablePath = kFruTablePath;

  // Writes a stage's lines; the exit status when the stage ends the run.
  auto finish = [&writer](const StageOutcome& outcome) {
    writer.write(outcome);
    return outcome.exitStatus;
  };

  if (auto status = finish(loadDefinitions(state))) return *status;
  if (auto status = finish(lookUpLogSummary(state, arguments))) return *status;

  // With this status derivation and report are skipped, yet the run still ends with kNormalStatus.
  if (state.summary.status != kReferToPrecedingStatus) {
    if (auto status = finish(deriveFaultCodes(state))) return *status;
    readCardInfo(state);
    state.archiveMembers.reset();  // the unpacked copy is not needed any more
    if (options.dumpState) writer.write(StageOutcome{describeState(state), std::nullopt});
    if (auto status = finish(writeReport(state))) return *status;
  }

  if (state.outputMode == OutputMode::syslog) writer.closeSystemLog();
  return kNormalStatus;
}

}  // namespace krlog::analysis
