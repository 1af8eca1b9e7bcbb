#include "analysis/acquisition/archive_stream.h"

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/wait.h>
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

// Starts `tar` with `arguments` writing into a pipe. Without arguments the
// child ends at once with status 1, so the stream reads empty.
ArchiveStream startTar(const std::optional<std::vector<std::string>>& arguments) {
  std::vector<char*> argv;
  if (arguments) {
    argv.push_back(const_cast<char*>("tar"));
    for (const std::string& argument : *arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
  }

  std::fflush(stdout);  // nothing buffered may be written twice
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);

  pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    if (dup2(fds[1], STDOUT_FILENO) < 0) _exit(1);
    if (!argv.empty()) execvp("tar", argv.data());
    _exit(1);
  }

  std::signal(SIGCHLD, SIG_IGN);
  writeEnd.reset();
  UniqueFile stream(fdopen(readEnd.get(), "r"));
  if (!stream) return {};
  readEnd.release();
  return ArchiveStream(std::move(stream), child);
}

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
  if (mode == ArchiveStreamMode::member) {
    arguments.emplace_back("--to-stdout");
    arguments.emplace_back(memberPath);
  }
  arguments.emplace_back(kForceLocal);
  return arguments;
}

void ArchiveStream::waitForChild() {
  if (child_ > 0) {
    // With SIGCHLD ignored this returns once the child has ended.
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

ArchiveStream openArchiveStream(std::optional<std::string_view> archivePath,
                                std::optional<std::string_view> memberPath, int mode) {
  if (!archivePath) return {};
  if (mode != static_cast<int>(ArchiveStreamMode::listing) &&
      mode != static_cast<int>(ArchiveStreamMode::member)) {
    return {};
  }
  auto streamMode = static_cast<ArchiveStreamMode>(mode);
  if (streamMode == ArchiveStreamMode::member && !memberPath) return {};

  std::optional<std::vector<std::string>> arguments;
  if (std::optional<char> letter = decompressionLetter(*archivePath)) {
    arguments = tarArguments(*letter, streamMode, *archivePath, memberPath.value_or(""));
  }
  return startTar(arguments);
}

ArchiveStream openArchiveUnpacking(std::string_view archivePath, std::string_view folder) {
  std::optional<std::vector<std::string>> arguments;
  if (std::optional<char> letter = decompressionLetter(archivePath)) {
    // The verbose listing of an unpacking run names the members exactly as the
    // listing mode does. Owners and modes of the archive are not taken over.
    arguments = std::vector<std::string>{std::string(1, *letter) + "xvf", std::string(archivePath),
                                         "-C", std::string(folder), "--no-same-owner",
                                         "--no-same-permissions", kForceLocal};
  }
  return startTar(arguments);
}

}  // namespace krlog::analysis
