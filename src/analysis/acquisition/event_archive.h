#pragma once

#include <functional>

#include <string>
#include <string_view>

#include "analysis/core/analysis_state.h"
#include "analysis/core/stage_outcome.h"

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

// The largest member a pass over the archive keeps in memory: the largest
// register dump the design's tables can use (262144 registers of 8 bytes,
// and a table of 262144 blocks with its count), with room to spare for
// INFO.txt. A larger member is read with a `tar` run of its own.
inline constexpr std::size_t kCapturedMemberLimit = (std::size_t{262144} * 8) + 4096;

// The error for an archive that cannot be read, followed by its path.
inline constexpr const char* kArchiveUnreadableError = "Error : Log data file cannot be read: ";

// Called once tar is listing the event's archive: from then on the stage can
// no longer end the run, short of the archive proving unreadable.
using UnpackingStarted = std::function<void()>;

// Finds the event's archive in its data directory, takes its name apart and
// lists its members (keeping those the later stages read). An archive that
// is not a regular file, or that the decompressor or tar cannot read whole,
// ends the run with kArchiveUnreadableError.
StageOutcome findEventArchive(AnalysisState& state, const UnpackingStarted& started = {});

}  // namespace krlog::analysis
