#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace krlog::analysis {

// A program the analyser runs (tar, a decompressor, the reader program):
// started without a shell, with the signal dispositions and mask a fresh
// process has, and killed by the system when the analyser dies, however it
// dies. Killed and reaped when the object goes without having been waited for.
class ChildProcess {
 public:
  // No process.
  ChildProcess() = default;
  // Runs `argv[0]`, found through the PATH unless it holds a "/". A
  // descriptor of -1 leaves that standard stream as the analyser's own.
  // No process when it cannot be started.
  static ChildProcess start(const std::vector<std::string>& argv, int standardInput = -1,
                            int standardOutput = -1);

  // Whether there is a process that has not been waited for.
  explicit operator bool() const { return pid_ >= 0; }

  ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Waits for the end and gives the status as waitpid reports it (-1
  // without a process).
  int wait();
  // Ends it at once (SIGKILL) and reaps it.
  void kill();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
};

// Whether a status from ChildProcess::wait is a normal exit with status 0.
bool exitedCleanly(int status);

// Sends SIGKILL to every child still running: for a run that is being ended
// by a signal. Safe to call from any thread.
void killRunningChildren();

}  // namespace krlog::analysis
