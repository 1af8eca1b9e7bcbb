#include "analysis/platform/archive_stream.h"

#include <cstdio>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace krlog::analysis {

namespace {

struct SuffixLetter {
  std::string_view suffix;
  char letter;
};

// Tested in this order; the first ending that fits decides.
constexpr SuffixLetter kSuffixLetters[] = {
    {".tar.gz", 'z'}, {".tgz", 'z'}, {".tar.bz2", 'j'}, {".tbz2", 'j'}, {".tar.xz", 'J'}, {".txz", 'J'},
};

// An archive path with a colon is a local file, never a remote host's.
constexpr const char* kForceLocal = "--force-local";

// Before a member path: match it exactly (no patterns), take its backslashes
// as they are, and read it as an operand even when it begins with "-".
constexpr const char* kVerbatimMember[] = {"--no-wildcards", "--no-unquote", "--"};

// An empty stream, as a child that cannot run the command gives.
ArchiveStream emptyStream() { return startTar({}); }

}  // namespace

std::optional<char> decompressionLetter(std::string_view archivePath) {
  for (const SuffixLetter& entry : kSuffixLetters) {
    if (archivePath.ends_with(entry.suffix)) return entry.letter;
  }
  return std::nullopt;
}

std::vector<std::string> tarArguments(char letter, ArchiveStreamMode mode,
                                      std::string_view archivePath, std::string_view memberPath) {
  std::string option(1, letter);
  option += mode == ArchiveStreamMode::listing ? "tf" : "xf";
  std::vector<std::string> arguments = {option, std::string(archivePath)};
  if (mode == ArchiveStreamMode::listing) {
    arguments.emplace_back(kForceLocal);
    return arguments;
  }
  arguments.emplace_back("--to-stdout");
  arguments.emplace_back(kForceLocal);
  arguments.insert(arguments.end(), std::begin(kVerbatimMember), std::end(kVerbatimMember));
  arguments.emplace_back(memberPath);
  return arguments;
}

std::optional<int> ArchiveStream::close() {
  // The read end goes first: a child still writing to a full pipe then fails its write, where
  // waiting first could block forever.
  stream_.reset();
  if (!child_) return std::nullopt;
  return child_.wait();
}

ArchiveStream startTar(const std::vector<std::string>& arguments, int standardInput) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  // Without arguments the child ends at once with status 1: an empty stream.
  std::vector<std::string> argv = {"tar"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess child =
      arguments.empty() ? ChildProcess::start({"false"}, standardInput, writeEnd.get())
                        : ChildProcess::start(argv, standardInput, writeEnd.get());
  if (!child) return {};
  // While this copy of the write end stayed open, the reader would never see end of file.
  writeEnd.reset();
  UniqueFile stream(fdopen(readEnd.get(), "r"));
  if (!stream) return {};
  // The FILE now owns the descriptor; without the release it would be closed twice.
  readEnd.release();
  return ArchiveStream(std::move(stream), std::move(child));
}

ArchiveStream openArchiveStream(std::optional<std::string_view> archivePath,
                                std::optional<std::string_view> memberPath, int mode) {
  if (!archivePath) return {};
  // The number is checked before the cast, so that only the two named modes reach tarArguments.
  if (mode != static_cast<int>(ArchiveStreamMode::listing) &&
      mode != static_cast<int>(ArchiveStreamMode::member)) {
    return {};
  }
  auto streamMode = static_cast<ArchiveStreamMode>(mode);
  if (streamMode == ArchiveStreamMode::member && !memberPath) return {};
  std::optional<char> letter = decompressionLetter(*archivePath);
  if (!letter) return emptyStream();
  return startTar(tarArguments(*letter, streamMode, *archivePath, memberPath.value_or("")));
}

ArchiveStream openMemberStream(int archiveFd, char letter, std::string_view memberPath) {
  // The archive name "-" makes `tar` read its standard input, which is archiveFd here.
  return startTar(tarArguments(letter, ArchiveStreamMode::member, "-", memberPath), archiveFd);
}

ArchiveStream openMemoryStream(const std::string& content) {
  // fmemopen wants at least one byte of buffer; an empty member reads empty.
  static char emptyContent[1] = {};
  void* buffer = content.empty() ? emptyContent : const_cast<char*>(content.data());
  UniqueFile stream(fmemopen(buffer, content.size(), "r"));
  if (!stream && content.empty()) return emptyStream();
  return ArchiveStream(std::move(stream));
}

}  // namespace krlog::analysis
