#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/platform/child_process.h"
#include "analysis/platform/tar_member_capture.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// One pass over a compressed event archive, decompressed once: the
// decompressor's output goes to a `tar` that lists the member names and,
// as it passes, through a TarMemberCapture that keeps the members the
// analysis reads, in memory. Nothing is written to disk.
//
//   archive -> gzip/bzip2/xz -dc -> pump -> tar tf -  -> listing()
//                                      \-> TarMemberCapture
class ArchivePass {
 public:
  // Starts the pass on the open archive, decompressed as `letter` says ("z",
  // "j", "J"). Nothing when a pipe or a process cannot be had.
  static std::unique_ptr<ArchivePass> start(int archiveFd, char letter, TarMemberCapture capture);
  ~ArchivePass();
  ArchivePass(const ArchivePass&) = delete;
  ArchivePass& operator=(const ArchivePass&) = delete;

  // The member names as `tar` lists them; read it to its end, then finish().
  std::FILE* listing() const { return listing_.get(); }

  // Waits for both programs and the pump. True when the decompressor and
  // `tar` both ended with status 0: the archive was read whole.
  bool finish();

  // The captured members (complete once finish() has returned).
  TarMemberCapture& capture() { return capture_; }

 private:
  explicit ArchivePass(TarMemberCapture capture) : capture_(std::move(capture)) {}
  void pump(UniqueFd decompressed, UniqueFd tarInput);

  TarMemberCapture capture_;
  ChildProcess decompressor_;
  ChildProcess tar_;
  UniqueFile listing_;
  std::thread pump_;
};

// The decompressing program for a `tar` letter, with its arguments.
std::vector<std::string> decompressorArguments(char letter);

}  // namespace krlog::analysis
