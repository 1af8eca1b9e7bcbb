#include "analysis/platform/archive_pass.h"

#include <cerrno>
#include <csignal>
#include <string_view>
#include <pthread.h>

#include <fcntl.h>
#include <unistd.h>

#include "common/write_whole.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kPumpBlock = std::size_t{1} << 16;  // a pipe's capacity

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

std::optional<Pipe> makePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace

std::vector<std::string> decompressorArguments(char letter) {
  switch (letter) {
    case 'z':
      return {"gzip", "-dc"};
    case 'J':
      return {"xz", "-dc"};
    default:
      // bzip2 writes through the C library's buffer, which for a pipe is
      // 4 KiB: each write would wake the pump. With a buffer of 1 MiB the
      // archive arrives in a handful of writes.
      return {"stdbuf", "-o1M", "bzip2", "-dc"};
  }
}

std::unique_ptr<ArchivePass> ArchivePass::start(int archiveFd, char letter, TarMemberCapture capture) {
  std::unique_ptr<ArchivePass> pass(new ArchivePass(std::move(capture)));
  UniqueFd archive(fcntl(archiveFd, F_DUPFD_CLOEXEC, 0));
  std::optional<Pipe> decompressed = makePipe();
  std::optional<Pipe> tarInput = makePipe();
  std::optional<Pipe> listing = makePipe();
  if (!archive.valid() || lseek(archive.get(), 0, SEEK_SET) != 0 || !decompressed || !tarInput || !listing) {
    return nullptr;
  }
  pass->decompressor_ = ChildProcess::start(decompressorArguments(letter), archive.get(), decompressed->write.get());
  if (!pass->decompressor_) return nullptr;
  pass->tar_ = ChildProcess::start({"tar", "tf", "-"}, tarInput->read.get(), listing->write.get());
  if (!pass->tar_) return nullptr;
  pass->listing_.reset(fdopen(listing->read.get(), "r"));
  if (!pass->listing_) return nullptr;
  listing->read.release();
  pass->pump_ = std::thread([raw = pass.get(), from = std::move(decompressed->read),
                             to = std::move(tarInput->write)]() mutable {
    raw->pump(std::move(from), std::move(to));
  });
  return pass;
}

void ArchivePass::pump(UniqueFd decompressed, UniqueFd tarInput) {
  // A `tar` that stops reading must not end the analyser: its pipe's
  // signal stays pending on this thread and the write fails instead.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  std::vector<char> block(kPumpBlock);
  for (;;) {
    const ssize_t got = ::read(decompressed.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view piece(block.data(), static_cast<std::size_t>(got));
    capture_.feed(piece.data(), piece.size());
    if (tarInput.valid() && !writeWhole(tarInput.get(), piece).ok()) tarInput.reset();
  }
  capture_.finish();
}

bool ArchivePass::finish() {
  listing_.reset();
  const bool decompressed = exitedCleanly(decompressor_.wait());
  if (pump_.joinable()) pump_.join();
  const bool listed = exitedCleanly(tar_.wait());
  return decompressed && listed;
}

ArchivePass::~ArchivePass() {
  listing_.reset();
  decompressor_.kill();
  tar_.kill();
  if (pump_.joinable()) pump_.join();
}

}  // namespace krlog::analysis
