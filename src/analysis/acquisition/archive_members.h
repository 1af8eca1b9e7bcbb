#pragma once

#include <map>
#include <string>

#include "analysis/acquisition/archive_stream.h"
#include "analysis/acquisition/temp_folder.h"

namespace krlog::analysis {

// How the stages read members of the event archive.
class ArchiveMembers {
 public:
  virtual ~ArchiveMembers() = default;
  // A stream on the content of `memberPath` (as `tar` names it), or no stream.
  virtual ArchiveStream open(const std::string& memberPath) = 0;
};

// Reads each member with a `tar` run of its own on the compressed archive.
class MemberRuns : public ArchiveMembers {
 public:
  explicit MemberRuns(std::string archivePath) : archivePath_(std::move(archivePath)) {}
  ArchiveStream open(const std::string& memberPath) override;

 private:
  std::string archivePath_;
};

// Reads members from a private copy that one `tar` run has unpacked, giving
// what a `tar` run of its own would give for each member:
// - a member path the listing names exactly once is read from the copy when it
//   is a regular file there (links are never followed);
// - a member path the listing does not name has no content, even when `tar`
//   put a file at that place (a stored name with "//", a leading "/" ...);
// - a member path the listing names more than once is read with a `tar` run
//   of its own, which delivers every copy one after the other.
// `listedCounts` holds how often each member path of interest was listed.
// A path with characters that the listing shows escaped (anything outside
// printable ASCII, or a backslash) cannot be compared with the listing and is
// read from the copy alone.
class UnpackedMembers : public ArchiveMembers {
 public:
  UnpackedMembers(TempFolder folder, std::string archivePath, std::map<std::string, int> listedCounts)
      : folder_(std::move(folder)),
        archivePath_(std::move(archivePath)),
        listedCounts_(std::move(listedCounts)) {}
  ArchiveStream open(const std::string& memberPath) override;

 private:
  TempFolder folder_;
  std::string archivePath_;
  std::map<std::string, int> listedCounts_;
};

// Whether `tar` lists `memberPath` unchanged (no escapes).
bool listedVerbatim(std::string_view memberPath);

}  // namespace krlog::analysis
