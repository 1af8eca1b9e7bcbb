#include "analysis/run.h"

#include <future>
#include <new>
#include <optional>
#include <thread>

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/acquisition/definition_table.h"
#include "analysis/acquisition/log_summary.h"
#include "analysis/acquisition/register_dump.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/derivation.h"
#include "analysis/platform/install_paths.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/report.h"
#include "analysis/state_dump.h"

namespace krlog::analysis {

namespace {
constexpr std::string_view kSyslogArgument = "-syslog";
constexpr int kNormalStatus = 0;
constexpr int kFailureStatus = 1;

// The table's index, or nothing when memory runs out while building it (the
// fault code stage then builds it and ends the run as it does for any lack of
// memory).
std::optional<DefinitionIndex> indexDefinitions(const DefinitionTable& definitions) {
  try {
    return DefinitionIndex(definitions);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
}  // namespace

int runAnalysis(AnalysisState& state, std::span<const std::string> arguments,
                OutcomeWriter& writer, RunOptions options) {
  state.outputMode = arguments.size() >= 2 && arguments[1] == kSyslogArgument ? OutputMode::syslog
                                                                               : OutputMode::console;
  if (state.outputMode == OutputMode::syslog && !writer.openSystemLog()) return kFailureStatus;
  state.logArgument = arguments.empty() ? std::string() : arguments[0];
  state.summaryPath = kDefaultSummaryPath;
  state.definitionFilePath = kDefinitionFilePath;
  state.fruTablePath = kFruTablePath;

  // Writes a stage's lines; the exit status when the stage ends the run.
  auto finish = [&writer](const StageOutcome& outcome) {
    writer.write(outcome);
    return outcome.exitStatus;
  };

  // The definition table arrives through the reader program, and is indexed
  // for the fault code stages, while tar unpacks the event archive: both wait
  // mostly on another process, so they run side by side. Once the table is
  // loaded and the archive is being unpacked, nothing before the report can
  // end the run (short of memory), so the same thread goes on to load the FRU
  // table, again through the reader program, while tar finishes and the dumps
  // are read and the codes derived. The threads fill separate fields of the
  // state, and messages are written in stage order: a definition table that
  // cannot be read ends the run before anything the summary lookup found is
  // said, and a FRU table's failure is reported by the report stage.
  StageOutcome definitionsOutcome;
  std::optional<DefinitionIndex> index;
  std::optional<FruTable> fruTable;
  StageOutcome fruFailure;
  std::promise<void> definitionsLoaded;
  std::promise<bool> unpacking;
  std::future<bool> unpackingStarted = unpacking.get_future();
  bool unpackingTold = false;
  auto tellUnpacking = [&unpacking, &unpackingTold](bool started) {
    if (!unpackingTold) unpacking.set_value(started);
    unpackingTold = true;
  };
  std::jthread tableLoader([&state, &definitionsOutcome, &index, &definitionsLoaded, &unpackingStarted,
                            &fruTable, &fruFailure] {
    definitionsOutcome = loadDefinitions(state);
    if (!definitionsOutcome.endsRun()) index = indexDefinitions(state.definitions);
    definitionsLoaded.set_value();
    if (unpackingStarted.get() && !definitionsOutcome.endsRun()) fruTable = loadFruTable(state, fruFailure);
  });
  StageOutcome summaryOutcome = locateEvent(state, arguments, [&tellUnpacking] { tellUnpacking(true); });
  tellUnpacking(false);
  definitionsLoaded.get_future().wait();
  if (auto status = finish(definitionsOutcome)) return *status;
  if (auto status = finish(summaryOutcome)) return *status;

  if (state.summary.status != kReferToPrecedingStatus) {
    readRegisterDumps(state);
    readCardInfo(state);
    state.archiveMembers.reset();  // the members kept in memory are read
    StageOutcome derived = index ? deriveFaultCodes(state, *index) : deriveFaultCodes(state);
    index.reset();
    if (auto status = finish(derived)) return *status;
    tableLoader.join();
    if (options.dumpState) writer.write(StageOutcome{describeState(state), std::nullopt});
    if (auto status = finish(writeReport(state, std::move(fruTable), std::move(fruFailure)))) return *status;
  }

  if (state.outputMode == OutputMode::syslog) writer.closeSystemLog();
  return kNormalStatus;
}

}  // namespace krlog::analysis
