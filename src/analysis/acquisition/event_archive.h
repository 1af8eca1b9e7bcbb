#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "analysis/acquisition/archive_folder_index.h"
#include "analysis/core/event_archive_record.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/stage_result.h"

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

// The archive's name less its ending (".tbz2"): the folder its members lie in.
std::string_view archiveStemOf(std::string_view archiveName);

// Takes the archive name less its ending apart at "_" (runs count as one):
// token 2 is the stamp, tokens 4 and 5 the category, token 6 the ErrorCode.
ArchiveNameFields splitArchiveStem(std::string_view archiveStem);

// The largest member a pass over the archive keeps in memory: the largest
// register dump the design's tables can use (262144 registers of 8 bytes,
// and a table of 262144 blocks with its count), with room to spare for
// INFO.txt. A larger member is read with a `tar` run of its own.
inline constexpr std::size_t kCapturedMemberLimit = (std::size_t{262144} * 8) + 4096;

// Finds the event's archive in its data folder, takes its name apart and
// lists its members (keeping those the later stages read). An archive that
// is not a regular file, or that the decompressor or tar cannot read whole,
// fails with MessageKind::archiveUnreadable. The data folder is read for the
// archive's name, or looked up in `folders` where one is given.
StageResult<EventArchive> findEventArchive(const LogSummaryEntry& summary, const std::string& logNumber,
                                           ArchiveFolderIndex* folders = nullptr);

// What reads the archive's members: the one its listing kept, or, for an
// archive that was not listed here, a tar run per member.
std::shared_ptr<ArchiveMembers> membersOf(const EventArchive& archive);

}  // namespace krlog::analysis
