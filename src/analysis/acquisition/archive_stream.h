#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "analysis/acquisition/unique_handles.h"

namespace krlog::analysis {

// What a `tar` child writes on the stream.
enum class ArchiveStreamMode { listing = 0, member = 1 };

// The decompression letter for `tar` by the archive path's ending: "z" for
// ".tar.gz"/".tgz", "j" for ".tar.bz2"/".tbz2", "J" for ".tar.xz"/".txz", or
// nothing for any other ending. Only the end of the path counts.
std::optional<char> decompressionLetter(std::string_view archivePath);

// The arguments after "tar": the option word (letter and "tf" or "xf"), the
// archive path, for a member "--to-stdout" and the member path, and last
// "--force-local" so that a path holding a colon never names a remote host.
std::vector<std::string> tarArguments(char letter, ArchiveStreamMode mode,
                                      std::string_view archivePath, std::string_view memberPath);

// The read end of a `tar` child's standard output. Closing the stream does not
// wait for the child: SIGCHLD is ignored, so finished children are reaped by
// the system.
class ArchiveStream {
 public:
  ArchiveStream() = default;
  ArchiveStream(UniqueFile stream, pid_t child) : stream_(std::move(stream)), child_(child) {}

  explicit operator bool() const { return stream_ != nullptr; }
  std::FILE* get() const { return stream_.get(); }

  // Blocks until the child has ended (call after reading the stream's end).
  void waitForChild();

 private:
  UniqueFile stream_;
  pid_t child_ = -1;
};

// Runs `tar` (found through the PATH, no shell) on the archive: mode `listing`
// lists the member names, mode `member` writes the content of `memberPath`.
// No stream when the archive path is missing, when a member is asked for
// without a member path, or when the child cannot be started. A path with no
// known ending gives an empty stream.
ArchiveStream openArchiveStream(std::optional<std::string_view> archivePath,
                                std::optional<std::string_view> memberPath, int mode);

// One `tar` run that unpacks the whole archive below `folder` and lists every
// member name on the stream, exactly as the listing mode does.
ArchiveStream openArchiveUnpacking(std::string_view archivePath, std::string_view folder);

}  // namespace krlog::analysis
