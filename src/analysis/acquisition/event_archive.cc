#include "analysis/acquisition/event_archive.h"

#include <map>
#include <memory>

#include <dirent.h>

#include "analysis/acquisition/archive_members.h"
#include "analysis/acquisition/archive_stream.h"
#include "analysis/acquisition/line_pieces.h"
#include "analysis/acquisition/member_listing.h"
#include "analysis/acquisition/pattern_match.h"
#include "analysis/acquisition/stage_messages.h"
#include "analysis/acquisition/text_fields.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kArchiveEndingLength = 5;  // ".tbz2"

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

StageOutcome dataDirectoryError(const AnalysisState& state) {
  if (state.outputMode == OutputMode::syslog) {
    return failure({logNumberNotice(state.logNumber, "Error : Log data directory open error.")});
  }
  return failure({toStandardError("Error : Log data directory open error.\n")});
}

StageOutcome archiveMissing(const AnalysisState& state) {
  if (state.outputMode == OutputMode::syslog) {
    return failure(
        {logNumberNotice(state.logNumber, "Error : Not found log data file in the log directory."),
         logNumberNotice(state.logNumber,
                         "Please check whether there is a log data file in the log directory.")});
  }
  return failure(
      {toStandardError("Error : Not found log data file in the log directory.\n"),
       toStandardError(
           "        Please check whether there is a log data file in the log directory.\n")});
}

// The first directory entry whose name matches, in the system's order.
std::optional<std::string> firstMatchingEntry(DIR* dir, const CompiledPattern& pattern) {
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (pattern.matches(name)) return name;
  }
  return std::nullopt;
}

// Lists the archive's members, unpacking them into a private folder in the
// same `tar` run. Without a private folder each member is later read by a run
// of its own. Nothing when the listing cannot be started.
std::optional<MemberListing> listMembers(AnalysisState& state, const UnpackingStarted& started) {
  std::optional<TempFolder> folder = TempFolder::create();
  ArchiveStream stream =
      folder ? openArchiveUnpacking(state.archivePath, folder->path())
             : openArchiveStream(state.archivePath, std::nullopt,
                                 static_cast<int>(ArchiveStreamMode::listing));
  if (!stream) return std::nullopt;
  if (started) started();

  // How often each member path that a later stage may read is listed.
  std::map<std::string, int> listedCounts;
  for (std::size_t flag = 0; flag < kMemberFlagCount; ++flag) {
    listedCounts[state.archiveStem + "/" + memberNameOfFlag(flag)] = 0;
  }
  auto countLine = [&listedCounts](const std::string& line) {
    auto found = listedCounts.find(line);
    if (found != listedCounts.end()) ++found->second;
  };

  MemberListing listing;
  LinePieceReader reader(stream.get(), kListingLineBuffer);
  std::string piece;
  std::string line;
  while (reader.next(piece)) {
    addListingLine(piece, listing);
    line += piece;
    if (line.back() == '\n') {
      line.pop_back();
      countLine(line);
      line.clear();
    }
  }
  if (!line.empty()) countLine(line);
  stream.waitForChild();
  finishListing(listing);

  if (folder) {
    state.archiveMembers =
        std::make_shared<UnpackedMembers>(std::move(*folder), state.archivePath, std::move(listedCounts));
  } else {
    state.archiveMembers = std::make_shared<MemberRuns>(state.archivePath);
  }
  return listing;
}

}  // namespace

std::string buildArchivePattern(std::string_view eventTime, std::string_view logNumber) {
  std::string pattern = "^(KR.)_";
  pattern += escapeExtendedRegex(clampedSubstring(eventTime, 0, 6));
  pattern += escapeExtendedRegex(clampedSubstring(eventTime, 7, 6));
  pattern += "_";
  pattern += escapeExtendedRegex(logNumber);
  pattern += "_(.*)_(.*)_(..).tbz2$";
  return pattern;
}

ArchiveNameFields splitArchiveStem(std::string_view archiveStem) {
  std::vector<std::string_view> tokens = splitFields(archiveStem, '_');
  auto tokenOr = [&tokens](std::size_t index, std::string_view fallback) {
    return std::string(fieldAt(tokens, index).value_or(fallback));
  };
  return {tokenOr(1, "xxxxxxxxxxxx"), tokenOr(3, "xxx") + "_" + tokenOr(4, "xxxx"), tokenOr(5, "xx")};
}

StageOutcome findEventArchive(AnalysisState& state, const UnpackingStarted& started) {
  state.archivePattern = buildArchivePattern(state.summary.eventTime, state.logNumber);

  std::optional<std::string> archiveName;
  {
    std::unique_ptr<DIR, DirCloser> dir(opendir(state.summary.dataDirectory.c_str()));
    if (!dir) return dataDirectoryError(state);
    std::optional<CompiledPattern> pattern = CompiledPattern::compile(state.archivePattern);
    if (!pattern) return failure({});
    archiveName = firstMatchingEntry(dir.get(), *pattern);
  }
  if (!archiveName) return archiveMissing(state);

  state.archivePath = state.summary.dataDirectory + "/" + *archiveName;
  state.archiveStem = archiveName->substr(
      0, archiveName->size() - std::min(archiveName->size(), kArchiveEndingLength));
  ArchiveNameFields fields = splitArchiveStem(state.archiveStem);
  state.eventStamp = std::move(fields.eventStamp);
  state.category = std::move(fields.category);
  state.errorCode = std::move(fields.errorCode);

  std::optional<MemberListing> listing = listMembers(state, started);
  if (!listing) return failure({});
  state.memberFlags = listing->memberFlags;
  state.dumpNames = std::move(listing->dumpNames);
  state.infoMemberPath = state.archiveStem + "/" + std::string(kInfoMemberName);
  return {};
}

}  // namespace krlog::analysis
