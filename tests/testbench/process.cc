/*
 * Runs one program as a child process and collects its output, exit status and, if asked,
 * system-log datagrams, all under a deadline. runChild forks; the child goes through childMain,
 * which sets up streams, mounts and working folder before it executes the program. Meanwhile the
 * parent polls, feeding input and reading output until both pipes are closed and the child is
 * reaped, or time runs out. ChildProcess owns the process, so an exception in that loop still
 * kills and reaps it.
 */
#include "tests/testbench/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "common/unique_fd.h"

namespace krlog::testbench::detail {
namespace {

using krlog::UniqueFd;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Pipe makePipe() {
  int fds[2];
  // Close-on-exec keeps these ends out of the program. Otherwise it would hold the write end of
  // its own input and never see that input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// A started child; killed (with its process group) and reaped if it is still
// around when the owner goes away.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid)
      : pid_(pid), exitFd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  // Two owners would both kill and reap the same pid.
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (!reaped_) {
      kill();
      wait(true);
    }
    if (exitFd_ >= 0) ::close(exitFd_);
  }
  // Readable once the child has ended, so that a poll wakes at its exit; -1
  // where the system has no process descriptors.
  int exitFd() const { return exitFd_; }
  // The negative pid addresses the process group made in childMain, which takes in what the
  // program itself started; the second call covers a child that has not yet made its group.
  void kill() const {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
  }
  // Returns true once the child has been reaped; `status_` then holds its status.
  bool wait(bool block) {
    if (reaped_) return true;
    int status = 0;
    pid_t got;
    do {
      // Without blocking, waitpid returns 0 while the child still runs, and reaped_ stays false.
      got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid_) {
      reaped_ = true;
      status_ = status;
    }
    return reaped_;
  }
  int status() const { return status_; }

 private:
  pid_t pid_;
  int exitFd_;
  bool reaped_ = false;
  int status_ = 0;
};

// The pointers borrow the strings' storage, so `texts` must outlive the result. execve needs the
// closing null.
std::vector<char*> cStrings(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the child: report a failed set-up step on standard error and give up.
[[noreturn]] void childFail(const char* step, const std::string& detail) {
  // Written with write and followed by _exit, so the exit handlers inherited from the test process
  // do not run in the child.
  std::string message = "testbench: " + std::string(step) + " " + detail + ": " + std::strerror(errno) + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  ::_exit(125);
}

[[noreturn]] void childMain(const ChildSpec& setup, int inFd, int outFd, int errFd, char* const* argv,
                            char* const* envp) {
  ::setpgid(0, 0);
  // The copies made by dup2 do not carry close-on-exec, so the three standard streams survive
  // execve.
  if (::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0 || ::dup2(inFd, STDIN_FILENO) < 0) {
    ::_exit(125);
  }
  // The test process ignores SIGPIPE; the program must start with the usual
  // dispositions and no blocked signals.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  if (setup.privateMounts) {
    if (::unshare(CLONE_NEWNS) != 0) childFail("unshare", "CLONE_NEWNS");
    // Must come before the binds: on a shared mount tree they would spread back to the host.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) childFail("make private", "/");
    // Mounts are made in the given order, so a later one can land inside an earlier one.
    for (const BindMount& m : setup.mounts) {
      unsigned long flags = MS_BIND | (m.recursive ? MS_REC : 0);
      if (::mount(m.source.c_str(), m.target.c_str(), nullptr, flags, nullptr) != 0) {
        childFail("bind", m.source + " -> " + m.target);
      }
    }
  }
  // Done after the binds, so that the folder is looked up in the new mount view.
  if (::chdir(setup.cwd.c_str()) != 0) childFail("chdir", setup.cwd);
  ::execve(argv[0], argv, envp);
  // Reached only when execve has failed.
  childFail("execve", argv[0]);
}

void appendRead(int fd, std::string& sink, bool& open) {
  char buffer[65536];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    // Zero bytes means that every writer has closed the pipe; EINTR and EAGAIN leave it open for
    // the next poll.
    sink.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
}

void drainDatagrams(int fd, std::vector<std::string>& sink) {
  char buffer[65536];
  for (;;) {
    // Each recv takes one whole message, and an empty queue ends the loop with an error. An empty
    // message is kept as an empty string.
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) return;
    sink.emplace_back(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::vector<std::string> baseEnvironment() {
  // A fixed environment keeps results independent of the caller's; only sanitizer settings are
  // passed on.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

RunResult runChild(const ChildSpec& setup) {
  if (setup.argv.empty()) throw std::invalid_argument("run: empty argument list");
  // With SIGPIPE ignored, writing to a child that has closed its input fails with EPIPE instead of
  // ending the test process.
  static const bool sigpipeIgnored = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)sigpipeIgnored;

  Pipe out = makePipe();
  Pipe err = makePipe();
  // Room for a large report (the analyser's run to most of a megabyte), so a
  // program's writes do not wait on each 64 KiB this loop takes. Best effort.
  ::fcntl(out.read.get(), F_SETPIPE_SZ, 1 << 20);
  Pipe in;
  if (setup.input) {
    in = makePipe();
  } else {
    in.read.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!in.read.valid()) throw std::runtime_error(std::string("open /dev/null: ") + std::strerror(errno));
  }
  std::vector<char*> argv = cStrings(setup.argv);
  std::vector<char*> envp = cStrings(setup.environment);

  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) childMain(setup, in.read.get(), out.write.get(), err.write.get(), argv.data(), envp.data());

  ChildProcess child(pid);
  // The parent must drop its own write ends, or the reads below would never see end of file and
  // each run would last until the deadline.
  out.write.reset();
  err.write.reset();
  in.read.reset();
  // A blocking write could deadlock: the parent waiting for the child to read, the child waiting
  // for its output to be taken.
  if (in.write.valid()) ::fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
  if (setup.input && setup.input->empty()) in.write.reset();

  RunResult result;
  bool signalSent = false;
  std::size_t inputSent = 0;
  bool outOpen = true, errOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + setup.timeout;
  // The child is polled for exit only once both pipes are closed. A descendant that keeps one open
  // therefore holds the loop until the deadline.
  while (outOpen || errOpen || !child.wait(false)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      child.kill();
      result.timedOut = true;
      break;
    }
    // The child has not been reaped at this point, so its pid cannot yet belong to another
    // process.
    if (setup.signalDuringRun && !signalSent && std::filesystem::exists(setup.signalDuringRun->whenFileExists)) {
      ::kill(pid, setup.signalDuringRun->signal);
      signalSent = true;
    }
    pollfd fds[5];  // output, errors, input, system log, exit
    nfds_t count = 0;
    auto watch = [&](int fd, short events) {
      // The zeroed revents matter when poll is interrupted: nothing then looks ready.
      fds[count] = {fd, events, 0};
      return static_cast<int>(count++);
    };
    // Slots are handed out only to descriptors still in use, so each index is remembered; -1 means
    // not watched this round.
    const int outSlot = outOpen ? watch(out.read.get(), POLLIN) : -1;
    const int errSlot = errOpen ? watch(err.read.get(), POLLIN) : -1;
    const int inSlot = in.write.valid() ? watch(in.write.get(), POLLOUT) : -1;
    const int logSlot = setup.syslogSocket >= 0 ? watch(setup.syslogSocket, POLLIN) : -1;
    // Once both pipes are closed only the child's exit is awaited: its process
    // descriptor wakes the poll then, and without one the poll is brief.
    const bool pipesOpen = outOpen || errOpen;
    if (!pipesOpen && child.exitFd() >= 0) watch(child.exitFd(), POLLIN);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    const bool wokenAtExit = pipesOpen || child.exitFd() >= 0;
    const bool awaitingMark = setup.signalDuringRun && !signalSent;
    const long long longestWait = awaitingMark ? 20 : 200;
    // With 15 s left the poll lasts at most 200 ms, or 20 ms while the signal's file is awaited;
    // with 10 ms left it lasts 10.
    const int pollMs = wokenAtExit ? static_cast<int>(std::min<long long>(left, longestWait)) : 1;
    if (::poll(fds, count, pollMs) < 0 && errno != EINTR) {
      child.kill();  // cannot watch it any more; do not wait for it forever
      break;
    }

    // Tests for any event, since a closed pipe may report only a hang-up, and the read is what
    // notices the end of file.
    if (outSlot >= 0 && fds[outSlot].revents) appendRead(out.read.get(), result.out, outOpen);
    if (errSlot >= 0 && fds[errSlot].revents) appendRead(err.read.get(), result.err, errOpen);
    if (logSlot >= 0 && fds[logSlot].revents) drainDatagrams(setup.syslogSocket, result.syslog);
    if (inSlot >= 0 && fds[inSlot].revents) {
      // A write may take only part: if 65536 of 100000 bytes go, the next round sends the
      // remaining 34464. Closing afterwards tells the child that its input has ended.
      ssize_t n = ::write(in.write.get(), setup.input->data() + inputSent, setup.input->size() - inputSent);
      if (n > 0) inputSent += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || inputSent == setup.input->size()) in.write.reset();
    }
  }
  // Reaps a child killed above; after a normal end it returns at once.
  child.wait(true);
  // Picks up messages that arrived after the last poll, such as one sent just before exit.
  if (setup.syslogSocket >= 0) drainDatagrams(setup.syslogSocket, result.syslog);
  const int status = child.status();
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

void runOnHost(const std::vector<std::string>& argv) {
  ChildSpec setup;
  setup.argv = argv;
  setup.environment = baseEnvironment();
  RunResult result = runChild(setup);
  // The exception carries the command line and both outputs, since callers get no result to
  // inspect.
  if (result.status != 0) {
    std::string command;
    for (const std::string& word : argv) command += (command.empty() ? "" : " ") + word;
    throw std::runtime_error("command failed: " + command + "\n" + result.err + result.out);
  }
}

}  // namespace krlog::testbench::detail
