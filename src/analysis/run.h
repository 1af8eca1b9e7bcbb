#pragma once

#include <span>
#include <string>

#include "analysis/acquisition/archive_folder_index.h"
#include "analysis/core/analysis_state.h"
#include "analysis/core/output_lines.h"
#include "analysis/core/run_message.h"
#include "analysis/faultcode/definition_index.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// Where a run's results go. Only the program's entry point implements it: it
// renders each result in the run's output form and writes it. The stages and
// the run never write themselves.
class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // A failure that ends the run, or a notice.
  virtual void message(const RunMessage& message) = 0;
  // The model views the run's tables (root causes, fault codes): render it
  // during the call, keep no part of it.
  virtual void report(const ReportModel& report) = 0;
  // Lines written as they are (the account of the state in test runs).
  virtual void lines(const OutputLines& lines) = 0;
};

// An account of the acquired state as lines to write.
using StateAccount = OutputLines (*)(const AnalysisState& state);

struct RunOptions {
  // When set, the run writes this account of the acquired state before the
  // report (test builds of the program pass one; the run itself holds none).
  StateAccount describeState = nullptr;
};

enum class RunEnd { completed, failed };

// The analyser's run over `arguments` (those after the program name): calls
// the stages in order and hands each result to `output`.
RunEnd runAnalysis(std::span<const std::string> arguments, RunOutput& output, RunOptions options = {});

// Both tables, read through the reader program and indexed, for analysing
// many events with one load.
struct AnalysisTables {
  DefinitionTable definitions;
  DefinitionIndex index;
  FruTable fruTable;
};

// Loads the definition table, then the FRU table; the first failure, filed
// under no log number.
StageResult<AnalysisTables> loadAnalysisTables();

// One event whose summary line was found, analysed against tables loaded
// beforehand, with the result handed to `output` as runAnalysis hands it:
// the same report or message for the same event. The archive's name is
// looked up in `archives` when given, else by reading the data folder.
RunEnd analyseEvent(const AnalysisTables& tables, const EventRequest& request, const LogSummaryEntry& summary,
                    ArchiveFolderIndex* archives, RunOutput& output);

}  // namespace krlog::analysis
