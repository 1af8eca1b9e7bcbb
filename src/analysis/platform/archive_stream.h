#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/platform/child_process.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// What a `tar` child writes on the stream.
enum class ArchiveStreamMode { listing = 0, member = 1 };

// The decompression letter for `tar` by the archive path's ending: "z" for
// ".tar.gz"/".tgz", "j" for ".tar.bz2"/".tbz2", "J" for ".tar.xz"/".txz", or
// nothing for any other ending. Only the end of the path counts.
std::optional<char> decompressionLetter(std::string_view archivePath);

// The arguments after "tar": the option word (letter and "tf" or "xf"), the
// archive path, for a member "--to-stdout", then "--force-local" so that a
// path holding a colon never names a remote host. A member path comes last,
// after "--no-wildcards", "--no-unquote" and "--": `tar` looks for exactly its
// bytes, whatever backslashes, "*", "?", "[" or leading "-" it holds, and
// whatever TAR_OPTIONS turns on before them.
std::vector<std::string> tarArguments(char letter, ArchiveStreamMode mode,
                                      std::string_view archivePath, std::string_view memberPath);

// A stream to read: a child's standard output (the child is waited for when
// the stream goes), or a member's content held in memory.
class ArchiveStream {
 public:
  ArchiveStream() = default;
  explicit ArchiveStream(UniqueFile stream) : stream_(std::move(stream)) {}
  ArchiveStream(UniqueFile stream, ChildProcess child) : stream_(std::move(stream)), child_(std::move(child)) {}
  ArchiveStream(ArchiveStream&&) = default;
  ArchiveStream& operator=(ArchiveStream&& other) noexcept {
    close();
    stream_ = std::move(other.stream_);
    child_ = std::move(other.child_);
    return *this;
  }
  ~ArchiveStream() { close(); }

  explicit operator bool() const { return stream_ != nullptr; }
  std::FILE* get() const { return stream_.get(); }

  // Closes the stream and waits for the child (call after reading the end);
  // the child's status, or nothing when there was no child.
  std::optional<int> close();

 private:
  UniqueFile stream_;
  ChildProcess child_;
};

// Runs `tar` (found through the PATH, no shell) on the archive: mode `listing`
// lists the member names, mode `member` writes the content of `memberPath`.
// No stream when the archive path is missing, when a member is asked for
// without a member path, or when the child cannot be started. A path with no
// known ending gives an empty stream.
ArchiveStream openArchiveStream(std::optional<std::string_view> archivePath,
                                std::optional<std::string_view> memberPath, int mode);

// The same member run on an archive already open, read from its current
// offset as `tar`'s standard input. The descriptor's open file must not be
// read by anything else meanwhile.
ArchiveStream openMemberStream(int archiveFd, char letter, std::string_view memberPath);

// A stream on `content`, which must outlive it.
ArchiveStream openMemoryStream(const std::string& content);

// Starts `arguments` (a `tar` command line, without "tar") writing into a new
// pipe, with `standardInput` as its input (-1: the analyser's own).
ArchiveStream startTar(const std::vector<std::string>& arguments, int standardInput = -1);

}  // namespace krlog::analysis
