/*
 * Turns a log entry's time, number and data folder into a description of its archive.
 * findEventArchive builds a name pattern, takes a matching name from the folder or the given
 * index, splits that name into fields and then has listMembers go over the archive once. That pass
 * both lists the members and keeps the contents that later stages ask for through membersOf. Path
 * and stem must be set before the listing, which builds the member paths from them.
 */
#include "analysis/acquisition/event_archive.h"

#include <algorithm>
#include <map>
#include <memory>

#include <dirent.h>

#include "analysis/acquisition/member_listing.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/archive_members.h"
#include "analysis/platform/archive_pass.h"
#include "analysis/platform/archive_stream.h"
#include "analysis/platform/line_pieces.h"
#include "analysis/platform/pattern_match.h"
#include "analysis/platform/regular_file.h"

namespace krlog::analysis {

namespace {

// The dot before "tbz2" in the name pattern takes any character, but the ending of a matching name
// is still exactly five characters long, so cutting by length fits.
constexpr std::size_t kArchiveEndingLength = 5;  // ".tbz2"

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The first directory entry whose name matches, in the system's order.
std::optional<std::string> firstMatchingEntry(DIR* dir, const CompiledPattern& pattern) {
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (pattern.matches(name)) return name;
  }
  return std::nullopt;
}

// The member paths a later stage may read: the stem's folder and each known
// member name.
std::vector<std::string> readableMemberPaths(const std::string& archiveStem) {
  std::vector<std::string> paths;
  for (std::size_t flag = 0; flag < kMemberFlagCount; ++flag) {
    paths.push_back(archiveStem + "/" + memberNameOfFlag(flag));
  }
  return paths;
}

// A pass that cannot start and one that ends badly stay apart because findEventArchive reports
// them with different messages.
enum class ListingResult { listed, notStarted, unreadable };

// Lists the archive's members in one pass that also keeps, in memory, the
// members a later stage reads. A path with no known ending lists nothing.
ListingResult listMembers(EventArchive& event, const UniqueFd& archive, MemberListing& listing) {
  MemberRuns runs(event.path);
  const std::optional<char> letter = decompressionLetter(event.path);
  if (!letter) {
    event.members = std::make_shared<MemberRuns>(std::move(runs));
    return ListingResult::listed;
  }
  const std::vector<std::string> paths = readableMemberPaths(event.stem);
  std::unique_ptr<ArchivePass> pass =
      ArchivePass::start(archive.get(), *letter, TarMemberCapture(paths, kCapturedMemberLimit));
  if (!pass) return ListingResult::notStarted;

  // How often each member path that a later stage may read is listed.
  std::map<std::string, int> listedCounts;
  // Every path starts at 0, so a member that is not listed still has an entry, and the lookup
  // below passes over lines for other members. The number matters because tar delivers every copy
  // of a member that is stored twice.
  for (const std::string& path : paths) listedCounts[path] = 0;
  auto countLine = [&listedCounts](const std::string& line) {
    auto found = listedCounts.find(line);
    if (found != listedCounts.end()) ++found->second;
  };

  // Whole lines are compared; one longer than every path of interest is not
  // kept (a listing line has no bound).
  std::size_t longestPath = 0;
  for (const std::string& path : paths) longestPath = std::max(longestPath, path.size());
  LinePieceReader reader(pass->listing(), kListingLineBuffer);
  std::string piece;
  std::string line;
  bool overlong = false;
  while (reader.next(piece)) {
    addListingLine(piece, listing);
    const bool ends = !piece.empty() && piece.back() == '\n';
    if (ends) piece.pop_back();
    // A line may arrive in several pieces, and only the one ending in a newline completes it. Once
    // the joined text is longer than longestPath it can equal no path, so the rest is dropped
    // until the newline resets both variables.
    if (!overlong) line += piece;
    overlong = overlong || line.size() > longestPath;
    if (ends) {
      if (!overlong) countLine(line);
      line.clear();
      overlong = false;
    }
  }
  // A last line without a newline has not been counted in the loop.
  if (!line.empty() && !overlong) countLine(line);
  if (!pass->finish()) return ListingResult::unreadable;
  finishListing(listing);
  event.members =
      std::make_shared<CapturedMembers>(std::move(pass->capture()), std::move(listedCounts), std::move(runs));
  return ListingResult::listed;
}

}  // namespace

std::string buildArchivePattern(std::string_view eventTime, std::string_view logNumber) {
  std::string pattern = "^(KR.)_";
  // Position 6, the separator of the event time, is skipped: "261216_080419" gives "261216" and
  // "080419", joined as in the archive names. A time that ends before position 7 adds nothing for
  // the second part.
  pattern += escapeExtendedRegex(clampedSubstring(eventTime, 0, 6));
  pattern += escapeExtendedRegex(clampedSubstring(eventTime, 7, 6));
  pattern += "_";
  pattern += escapeExtendedRegex(logNumber);
  pattern += "_(.*)_(.*)_(..).tbz2$";
  return pattern;
}

std::string_view archiveStemOf(std::string_view archiveName) {
  return archiveName.substr(0, archiveName.size() - std::min(archiveName.size(), kArchiveEndingLength));
}

ArchiveNameFields splitArchiveStem(std::string_view archiveStem) {
  std::vector<std::string_view> tokens = splitFields(archiveStem, '_');
  auto tokenOr = [&tokens](std::size_t index, std::string_view fallback) {
    return std::string(fieldAt(tokens, index).value_or(fallback));
  };
  // Indexes count from 0: "KR1_261216080419_00012_ERR_CORE_03" gives the stamp from 1, "ERR_CORE"
  // from 3 and 4, and "03" from 5. The halves of the category fall back separately, so a lone
  // "WARN" becomes "WARN_xxxx".
  return {tokenOr(1, "xxxxxxxxxxxx"), tokenOr(3, "xxx") + "_" + tokenOr(4, "xxxx"), tokenOr(5, "xx")};
}

std::shared_ptr<ArchiveMembers> membersOf(const EventArchive& archive) {
  if (archive.members) return archive.members;
  return std::make_shared<MemberRuns>(archive.path);
}

StageResult<EventArchive> findEventArchive(const LogSummaryEntry& summary, const std::string& logNumber,
                                           ArchiveFolderIndex* folders) {
  EventArchive event;
  event.pattern = buildArchivePattern(summary.eventTime, logNumber);

  std::optional<std::string> archiveName;
  // Both branches test the folder before the pattern, so a folder that does not open is reported
  // first whichever way the names are found.
  if (folders != nullptr) {
    const ArchiveFolderNames& names = folders->folder(summary.dataDirectory);
    if (!names.opened()) return RunMessage{MessageKind::logDirectoryOpen, logNumber, ""};
    std::optional<CompiledPattern> pattern = CompiledPattern::compile(event.pattern);
    if (!pattern) return RunMessage{MessageKind::patternInvalid, logNumber, ""};
    archiveName = names.firstMatch(*pattern, summary.eventTime, logNumber);
  } else {
    std::unique_ptr<DIR, DirCloser> dir(opendir(summary.dataDirectory.c_str()));
    if (!dir) return RunMessage{MessageKind::logDirectoryOpen, logNumber, ""};
    std::optional<CompiledPattern> pattern = CompiledPattern::compile(event.pattern);
    if (!pattern) return RunMessage{MessageKind::patternInvalid, logNumber, ""};
    archiveName = firstMatchingEntry(dir.get(), *pattern);
  }
  if (!archiveName) return RunMessage{MessageKind::archiveMissing, logNumber, ""};

  event.path = summary.dataDirectory + "/" + *archiveName;
  event.stem = archiveStemOf(*archiveName);
  ArchiveNameFields fields = splitArchiveStem(event.stem);
  event.eventStamp = std::move(fields.eventStamp);
  event.category = std::move(fields.category);
  event.errorCode = std::move(fields.errorCode);

  const RunMessage unreadable{MessageKind::archiveUnreadable, logNumber, event.path};
  // The file type is settled before the pass starts, so a pipe under the archive's name is refused
  // instead of being read.
  const UniqueFd archive = openRegularFile(event.path);
  if (!archive.valid()) return unreadable;
  MemberListing listing;
  switch (listMembers(event, archive, listing)) {
    case ListingResult::notStarted:
      return RunMessage{MessageKind::archivePassNotStarted, logNumber, ""};
    case ListingResult::unreadable:
      return unreadable;
    case ListingResult::listed:
      break;
  }
  event.memberFlags = listing.memberFlags;
  event.dumpNames = std::move(listing.dumpNames);
  event.infoMemberPath = event.stem + "/" + std::string(kInfoMemberName);
  return event;
}

}  // namespace krlog::analysis
