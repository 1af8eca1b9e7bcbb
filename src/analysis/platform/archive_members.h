#pragma once

#include <map>
#include <memory>
#include <string>

#include "analysis/platform/archive_stream.h"
#include "analysis/platform/tar_member_capture.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// How the stages read members of the event archive.
class ArchiveMembers {
 public:
  virtual ~ArchiveMembers() = default;
  // A stream on the content of `memberPath` (as `tar` names it), or no stream.
  virtual ArchiveStream open(const std::string& memberPath) = 0;
};

// Reads each member with a `tar` run of its own on the compressed archive,
// which each run opens anew and reads only while it is a regular file.
class MemberRuns : public ArchiveMembers {
 public:
  explicit MemberRuns(std::string archivePath) : archivePath_(std::move(archivePath)) {}
  ArchiveStream open(const std::string& memberPath) override;

 private:
  std::string archivePath_;
};

// Reads members from what one pass over the archive captured, giving what a
// `tar` run of its own would give for each member:
// - a member path the listing names exactly once is read from memory when the
//   pass captured it beyond doubt;
// - a member path the listing does not name has no content (a stored name
//   with "//", a leading "/" ... is listed as stored, and a member run would
//   not find it under the plain name);
// - any other member path (listed more than once, or not captured: too large,
//   stored in an unusual way, or with characters that the listing shows
//   escaped) is read with a `tar` run of its own.
// `listedCounts` holds how often each member path of interest was listed.
class CapturedMembers : public ArchiveMembers {
 public:
  CapturedMembers(TarMemberCapture capture, std::map<std::string, int> listedCounts, MemberRuns runs)
      : capture_(std::move(capture)), listedCounts_(std::move(listedCounts)), runs_(std::move(runs)) {}
  ArchiveStream open(const std::string& memberPath) override;

 private:
  TarMemberCapture capture_;
  std::map<std::string, int> listedCounts_;
  MemberRuns runs_;
};

// Whether `tar` lists `memberPath` unchanged (no escapes).
bool listedVerbatim(std::string_view memberPath);

}  // namespace krlog::analysis
