#include "analysis/run.h"

#include <future>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/acquisition/definition_table.h"
#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/log_summary.h"
#include "analysis/acquisition/register_dump.h"
#include "analysis/core/analysis_state.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/faultcode/derivation.h"
#include "analysis/platform/install_paths.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/report.h"

namespace krlog::analysis {

namespace {

const RunMessage kOutOfMemory{MessageKind::outOfMemory, "", ""};

// The table's index, or nothing when memory runs out while building it.
std::optional<DefinitionIndex> indexDefinitions(const DefinitionTable& definitions) {
  try {
    return DefinitionIndex(definitions);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The command line, the event's line in the log summary and, for an event
// that is analysed in full, its archive; the failure that ends the run, if any.
std::optional<RunMessage> locateEvent(std::span<const std::string> arguments, AnalysisState& state) {
  StageResult<EventRequest> request = readCommandLine(arguments);
  if (!request.ok()) return request.failure();
  state.request = std::move(request.value());
  StageResult<LogSummaryEntry> summary = lookUpLogSummary(state.request);
  if (!summary.ok()) return summary.failure();
  state.summary = std::move(summary.value());
  if (state.summary.status == kReferToPrecedingStatus) return std::nullopt;
  StageResult<EventArchive> archive = findEventArchive(state.summary, state.request.logNumber);
  if (!archive.ok()) return archive.failure();
  state.archive = std::move(archive.value());
  return std::nullopt;
}

// Reads the listed archive's dumps and card information into `state`.
void readArchive(AnalysisState& state) {
  state.errorBits = readRegisterDumps(state.archive);
  state.cardInfo = readCardInfo(state.archive);
  state.archive.members.reset();  // the members kept in memory are read
}

// Derives the event's fault codes into `state` with the definition table's
// `index`.
std::optional<RunMessage> deriveCodes(const DefinitionTable& definitions, const DefinitionIndex& index,
                                      AnalysisState& state) {
  StageResult<FaultCodeResult> derived =
      deriveFaultCodes({definitions, state.errorBits.bits, state.archive.errorCode}, index);
  if (!derived.ok()) return derived.failure();
  state.faultCodes = std::move(derived.value());
  return std::nullopt;
}

// What the report stage reads of the run's state; `rootCauses` must outlive it.
ReportInput reportInput(const AnalysisState& state, std::span<const RootCause> rootCauses) {
  ReportEvent event;
  event.eventStamp = state.archive.eventStamp;
  event.logNumber = state.request.logNumber;
  event.cardNumber = state.summary.cardNumber;
  event.category = state.archive.category;
  event.errorCode = state.archive.errorCode;
  event.status = state.summary.status;
  event.dumpsRead = !state.archive.dumpNames.empty();
  event.causeFound = state.faultCodes.causeFound;
  event.primaryCodeCount = state.faultCodes.primaryCodeCount;
  event.secondaryCodeCount = state.faultCodes.secondaryCodeCount;
  event.errorBits = state.errorBits.bits;
  event.errorBitsCut = state.errorBits.cut;
  event.eifRegisters = state.errorBits.eifRegisters;
  return {event, state.faultCodes.faultCodes, state.faultCodes.faultCodeCount, state.cardInfo, rootCauses};
}

void reportEvent(const AnalysisState& state, const DefinitionTable& definitions, const FruTable& fruTable,
                 RunOutput& output) {
  const std::vector<RootCause> rootCauses = resolveRootCauses(definitions, state.faultCodes.rootCauses);
  output.report(buildReport(reportInput(state, rootCauses), fruTable));
}

void reportPrecedingLog(const AnalysisState& state, RunOutput& output) {
  output.report(precedingLogReport(summaryTimeText(state.summary.eventTime), state.request.logNumber,
                                   state.summary.cardNumber, state.summary.eventName));
}

}  // namespace

RunEnd runAnalysis(std::span<const std::string> arguments, RunOutput& output, RunOptions options) {
  AnalysisState state;
  state.logArgument = arguments.empty() ? std::string() : arguments[0];

  // The definition table arrives through the reader program, and is indexed
  // for the fault code stage, while the event is looked up and its archive
  // listed: both wait mostly on another process, so they run side by side.
  // Once the archive is listed the same thread loads the FRU table, again
  // through the reader program, while the dumps are read and the codes
  // derived. Results are handed on in stage order: a definition table that
  // cannot be read ends the run before anything the lookup found is said.
  std::optional<StageResult<DefinitionTable>> definitions;
  std::optional<DefinitionIndex> index;
  std::optional<StageResult<FruTable>> fruTable;
  std::promise<void> definitionsLoaded;
  std::promise<std::optional<std::string>> reportWanted;  // the log number to file a failure under
  std::jthread tableLoader([&state, &definitions, &index, &fruTable, &definitionsLoaded, &reportWanted] {
    definitions.emplace(loadDefinitions(kDefinitionFilePath, state.logArgument));
    if (definitions->ok()) index = indexDefinitions(definitions->value());
    definitionsLoaded.set_value();
    const std::optional<std::string> logNumber = reportWanted.get_future().get();
    if (logNumber && definitions->ok()) fruTable.emplace(loadFruTable(kFruTablePath, *logNumber));
  });

  const std::optional<RunMessage> notLocated = locateEvent(arguments, state);
  const bool analysedInFull = !notLocated && state.summary.status != kReferToPrecedingStatus;
  reportWanted.set_value(analysedInFull ? std::optional(state.request.logNumber) : std::nullopt);
  definitionsLoaded.get_future().wait();
  if (!definitions->ok()) {
    output.message(definitions->failure());
    return RunEnd::failed;
  }
  state.definitions = std::move(definitions->value());
  if (notLocated) {
    output.message(*notLocated);
    return RunEnd::failed;
  }
  if (!analysedInFull) {
    reportPrecedingLog(state, output);
    return RunEnd::completed;
  }

  readArchive(state);
  if (!index) index = indexDefinitions(state.definitions);
  if (!index) {
    output.message(kOutOfMemory);
    return RunEnd::failed;
  }
  if (const std::optional<RunMessage> failure = deriveCodes(state.definitions, *index, state)) {
    output.message(*failure);
    return RunEnd::failed;
  }
  tableLoader.join();

  if (options.describeState != nullptr) output.lines(options.describeState(state));
  if (!fruTable->ok()) {
    output.message(fruTable->failure());
    return RunEnd::failed;
  }
  reportEvent(state, state.definitions, fruTable->value(), output);
  return RunEnd::completed;
}

StageResult<AnalysisTables> loadAnalysisTables() {
  StageResult<DefinitionTable> definitions = loadDefinitions(kDefinitionFilePath, "");
  if (!definitions.ok()) return definitions.failure();
  std::optional<DefinitionIndex> index = indexDefinitions(definitions.value());
  if (!index) return kOutOfMemory;
  StageResult<FruTable> fruTable = loadFruTable(kFruTablePath, "");
  if (!fruTable.ok()) return fruTable.failure();
  return AnalysisTables{std::move(definitions.value()), std::move(*index), std::move(fruTable.value())};
}

RunEnd analyseEvent(const AnalysisTables& tables, const EventRequest& request, const LogSummaryEntry& summary,
                    ArchiveFolderIndex* archives, RunOutput& output) {
  AnalysisState state;
  state.logArgument = request.logNumber;
  state.request = request;
  state.summary = summary;
  if (state.summary.status == kReferToPrecedingStatus) {
    reportPrecedingLog(state, output);
    return RunEnd::completed;
  }
  StageResult<EventArchive> archive = findEventArchive(state.summary, state.request.logNumber, archives);
  if (!archive.ok()) {
    output.message(archive.failure());
    return RunEnd::failed;
  }
  state.archive = std::move(archive.value());
  readArchive(state);
  if (const std::optional<RunMessage> failure = deriveCodes(tables.definitions, tables.index, state)) {
    output.message(*failure);
    return RunEnd::failed;
  }
  reportEvent(state, tables.definitions, tables.fruTable, output);
  return RunEnd::completed;
}

}  // namespace krlog::analysis
