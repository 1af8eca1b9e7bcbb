#include "analysis/platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krlog::analysis {

namespace {

// The children that have not been reaped, for killRunningChildren. A child is
// taken off before it is reaped, so its number is never reused while listed.
struct RunningChildren {
  std::mutex lock;
  std::vector<pid_t> pids;
};

RunningChildren& runningChildren() {
  static RunningChildren* children = new RunningChildren;  // outlives every thread
  return *children;
}

// In the child, between vfork and exec: only system calls, none of which
// writes to the memory it borrows from the analyser (signal dispositions, the
// signal mask and the descriptor table are the child's own, and no signal
// handler of the analyser can run in it: the termination signals are blocked
// in every thread).
[[noreturn]] void becomeProgram(pid_t analyser, char* const* argv, int standardInput, int standardOutput) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != analyser) _exit(127);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (standardInput >= 0 && dup2(standardInput, STDIN_FILENO) < 0) _exit(127);
  if (standardOutput >= 0 && dup2(standardOutput, STDOUT_FILENO) < 0) _exit(127);
  execvp(argv[0], argv);
  _exit(127);
}

}  // namespace

ChildProcess ChildProcess::start(const std::vector<std::string>& argv, int standardInput, int standardOutput) {
  if (argv.empty()) return {};
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);

  std::fflush(stdout);  // nothing buffered may be written twice
  const pid_t analyser = getpid();
  RunningChildren& children = runningChildren();
  std::lock_guard<std::mutex> guard(children.lock);
  children.pids.reserve(children.pids.size() + 1);
  // vfork: the child borrows the analyser's memory until it runs the
  // program. A fork would first copy the page tables of a heap of tens of
  // megabytes and leave every page write-protected behind it, so that the
  // other threads' next writes fault, and split the large pages they hit
  // while the child still shares them.
  const pid_t pid = vfork();
  if (pid < 0) return {};
  if (pid == 0) becomeProgram(analyser, words.data(), standardInput, standardOutput);
  children.pids.push_back(pid);
  return ChildProcess(pid);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    kill();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() { kill(); }

int ChildProcess::wait() {
  if (pid_ < 0) return -1;
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    RunningChildren& children = runningChildren();
    std::lock_guard<std::mutex> guard(children.lock);
    children.pids.erase(std::remove(children.pids.begin(), children.pids.end(), pid_), children.pids.end());
  }
  int status = -1;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

void ChildProcess::kill() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

bool exitedCleanly(int status) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

void killRunningChildren() {
  RunningChildren& children = runningChildren();
  std::lock_guard<std::mutex> guard(children.lock);
  for (pid_t pid : children.pids) ::kill(pid, SIGKILL);
}

}  // namespace krlog::analysis
