#pragma once

#include <functional>

#include <string>
#include <string_view>

#include "analysis/driver/analysis_state.h"
#include "analysis/driver/stage_outcome.h"

namespace krlog::analysis {

// The archive name pattern: "^(KR.)_", the date and the time of the event,
// "_", the log number and "_(.*)_(.*)_(..).tbz2$". The event time and the log
// number are taken literally (their metacharacters are escaped); the pattern's
// own dots match any character.
std::string buildArchivePattern(std::string_view eventTime, std::string_view logNumber);

// The fields an archive name gives, with their defaults for missing tokens.
struct ArchiveNameFields {
  std::string eventStamp;
  std::string category;
  std::string errorCode;
};

// Takes the archive name less its ending apart at "_" (runs count as one):
// token 2 is the stamp, tokens 4 and 5 the category, token 6 the ErrorCode.
ArchiveNameFields splitArchiveStem(std::string_view archiveStem);

// Called once tar is listing (and unpacking) the event's archive: from then
// on the stage can no longer end the run.
using UnpackingStarted = std::function<void()>;

// Finds the event's archive in its data directory, takes its name apart and
// lists its members (unpacking them once for the later stages).
StageOutcome findEventArchive(AnalysisState& state, const UnpackingStarted& started = {});

}  // namespace krlog::analysis
