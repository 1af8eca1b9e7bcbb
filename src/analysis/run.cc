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
#include "analysis/report/renderer.h"
#include "analysis/report/report.h"
#include "analysis/state_dump.h"

namespace krlog::analysis {

namespace {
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

// What the report stage reads of the run's state.
ReportInput reportInput(const AnalysisState& state) {
  ReportEvent event;
  event.eventStamp = state.eventStamp;
  event.logNumber = state.logNumber;
  event.cardNumber = state.summary.cardNumber;
  event.category = state.category;
  event.errorCode = state.errorCode;
  event.status = state.summary.status;
  event.dumpsRead = !state.dumpNames.empty();
  event.causeFound = state.causeFound;
  event.primaryCodeCount = state.primaryCodeCount;
  event.secondaryCodeCount = state.secondaryCodeCount;
  event.errorBits = state.errorBits;
  event.errorBitsCut = state.errorBitsCut;
  event.eifRegisters = state.eifRegisters;
  return {event, state.faultCodes, state.faultCodeCount, state.cardInfo};
}

// The report, or the FRU table's failure, in the run's output mode; nothing
// when the table was never loaded.
StageOutcome reportOutcome(const AnalysisState& state, const std::optional<StageResult<FruTable>>& fruTable) {
  const ConsoleRenderer console;
  const SyslogRenderer syslog;
  const Renderer& renderer = state.outputMode == OutputMode::syslog ? static_cast<const Renderer&>(syslog) : console;
  if (!fruTable) return {};
  if (!fruTable->ok()) return StageOutcome{renderer.message(fruTable->failure()), kFailureStatus};
  return StageOutcome{renderer.report(buildReport(reportInput(state), fruTable->value())), std::nullopt};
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
  std::optional<StageResult<FruTable>> fruTable;
  std::promise<void> definitionsLoaded;
  std::promise<bool> unpacking;
  std::future<bool> unpackingStarted = unpacking.get_future();
  bool unpackingTold = false;
  auto tellUnpacking = [&unpacking, &unpackingTold](bool started) {
    if (!unpackingTold) unpacking.set_value(started);
    unpackingTold = true;
  };
  std::jthread tableLoader([&state, &definitionsOutcome, &index, &definitionsLoaded, &unpackingStarted,
                            &fruTable] {
    definitionsOutcome = loadDefinitions(state);
    if (!definitionsOutcome.endsRun()) index = indexDefinitions(state.definitions);
    definitionsLoaded.set_value();
    if (unpackingStarted.get() && !definitionsOutcome.endsRun()) {
      fruTable = loadFruTable(state.fruTablePath, state.logNumber);
    }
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
    if (auto status = finish(reportOutcome(state, fruTable))) return *status;
  }

  if (state.outputMode == OutputMode::syslog) writer.closeSystemLog();
  return kNormalStatus;
}

}  // namespace krlog::analysis
