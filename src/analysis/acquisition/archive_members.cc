/*
 * Opens archive members for reading in one of two ways: by a fresh `tar` run on the archive, or
 * from the folder that an earlier run unpacked. For the unpacked copy the listing count is
 * consulted first and decides between no stream, the file on disk and a `tar` run. The disk path
 * is walked by directory descriptor, so each check and open is relative to the folder reached
 * before it.
 */
#include "analysis/acquisition/archive_members.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/acquisition/text_fields.h"
#include "analysis/acquisition/unique_handles.h"

namespace krlog::analysis {

namespace {

// Opens the regular file `memberPath` below `folder`, one component at a time
// and never through a symbolic link. Modes that the archive gave are widened
// so that an unprivileged run can read what it unpacked.
ArchiveStream openUnpacked(const std::string& folder, const std::string& memberPath) {
  std::vector<std::string_view> parts = splitFields(memberPath, '/');
  if (parts.empty()) return {};
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t index = 0; dir.valid() && index < parts.size(); ++index) {
    std::string part(parts[index]);
    if (part == "." || part == "..") return {};
    struct stat status {};
    if (fstatat(dir.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    bool last = index + 1 == parts.size();
    if (!last) {
      if (!S_ISDIR(status.st_mode)) return {};
      // The mode is widened before the open, since a directory stored without read permission
      // would otherwise refuse it.
      fchmodat(dir.get(), part.c_str(), 0700, 0);
      dir = UniqueFd(openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      continue;
    }
    // Checked before opening, because opening a FIFO for reading would block until a writer came.
    if (!S_ISREG(status.st_mode)) return {};
    fchmodat(dir.get(), part.c_str(), 0600, 0);
    UniqueFd file(openat(dir.get(), part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) return {};
    UniqueFile stream(fdopen(file.get(), "r"));
    if (!stream) return {};
    // The stream owns the descriptor from here; without the release it would be closed twice.
    file.release();
    // -1 means no child, so waitForChild() returns at once.
    return ArchiveStream(std::move(stream), -1);
  }
  return {};
}

}  // namespace

bool listedVerbatim(std::string_view memberPath) {
  // A UTF-8 byte fails whether char is signed (negative, below 0x20) or unsigned (above 0x7E).
  for (char c : memberPath) {
    if (c < 0x20 || c > 0x7E || c == '\\') return false;
  }
  return true;
}

ArchiveStream MemberRuns::open(const std::string& memberPath) {
  return openArchiveStream(archivePath_, memberPath, static_cast<int>(ArchiveStreamMode::member));
}

ArchiveStream UnpackedMembers::open(const std::string& memberPath) {
  if (listedVerbatim(memberPath)) {
    auto listed = listedCounts_.find(memberPath);
    int count = listed == listedCounts_.end() ? 0 : listed->second;
    if (count == 0) return {};
    if (count > 1) {
      return openArchiveStream(archivePath_, memberPath, static_cast<int>(ArchiveStreamMode::member));
    }
  }
  return openUnpacked(folder_.path(), memberPath);
}

}  // namespace krlog::analysis
