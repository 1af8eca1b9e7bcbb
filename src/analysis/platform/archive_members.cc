/*
 * Opens one archive member as a stream, from memory when the capture can stand in for a `tar` run
 * and otherwise through a run of its own.
 */
#include "analysis/platform/archive_members.h"

#include "analysis/platform/regular_file.h"

namespace krlog::analysis {

bool listedVerbatim(std::string_view memberPath) {
  for (char c : memberPath) {
    // A byte above 0x7F is refused either way: it is negative where char is signed, and above 0x7E
    // where it is not.
    if (c < 0x20 || c > 0x7E || c == '\\') return false;
  }
  return true;
}

ArchiveStream MemberRuns::open(const std::string& memberPath) {
  std::optional<char> letter = decompressionLetter(archivePath_);
  if (!letter) {  // no known ending: the empty stream such a path gives
    return openArchiveStream(archivePath_, memberPath, static_cast<int>(ArchiveStreamMode::member));
  }
  // Opened anew for each member, since a run reads from the descriptor's current offset and leaves
  // it moved.
  UniqueFd archive = openRegularFile(archivePath_);
  if (!archive.valid()) return {};
  return openMemberStream(archive.get(), *letter, memberPath);
}

ArchiveStream CapturedMembers::open(const std::string& memberPath) {
  if (!listedVerbatim(memberPath)) return runs_.open(memberPath);
  auto listed = listedCounts_.find(memberPath);
  const int count = listed == listedCounts_.end() ? 0 : listed->second;
  if (count == 0) return {};
  if (count == 1) {
    if (const std::string* content = capture_.content(memberPath)) return openMemoryStream(*content);
  }
  return runs_.open(memberPath);
}

}  // namespace krlog::analysis
