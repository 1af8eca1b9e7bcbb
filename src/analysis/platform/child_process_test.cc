/*
 * Runs small shell programs through ChildProcess and checks how they end. A script that must be
 * watched prints its own process number first, startReportingPid reads that from a pipe, and
 * endsSoon then polls /proc for the process. That way a test can follow a process after its
 * object, or the process that started it, has gone.
 */
#include "analysis/platform/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {
namespace {

// Whether process `pid` has ended (gone, or a zombie), waiting up to 5 s.
bool endsSoon(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, command, state;
    // Fields are split at blanks, so the state is the third word as long as the command name holds
    // none, as with sh and sleep.
    if (!(stat >> pidText >> command >> state) || state == "Z") return true;
    usleep(10000);
  }
  return false;
}

// Starts `sh -c SCRIPT` whose first output line is a process number, and
// returns that number.
pid_t startReportingPid(ChildProcess& child, const std::string& script) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  child = ChildProcess::start({"sh", "-c", script}, -1, writeEnd.get());
  // With this copy open, fgets would wait forever on a child that ends without printing a line.
  writeEnd.reset();
  char line[32] = {};
  UniqueFile stream(fdopen(readEnd.release(), "r"));
  if (!stream || std::fgets(line, sizeof line, stream.get()) == nullptr) return -1;
  return static_cast<pid_t>(std::stol(line));
}

TEST(ChildProcessTest, ExitStatusIsReported) {
  ChildProcess ok = ChildProcess::start({"true"});
  ChildProcess failing = ChildProcess::start({"false"});
  ChildProcess missing = ChildProcess::start({"/nonexistent/program"});
  EXPECT_TRUE(exitedCleanly(ok.wait()));
  EXPECT_FALSE(exitedCleanly(failing.wait()));
  EXPECT_FALSE(exitedCleanly(missing.wait()));
  EXPECT_EQ(ok.wait(), -1);  // waited for already
}

TEST(ChildProcessTest, AChildNotWaitedForIsKilledWithItsObject) {
  pid_t pid;
  {
    ChildProcess child;
    // exec keeps the process number, so the one echoed is also that of sleep.
    pid = startReportingPid(child, "echo $$; exec sleep 30");
    ASSERT_GT(pid, 0);
  }
  EXPECT_TRUE(endsSoon(pid));
}

TEST(ChildProcessTest, ChildrenDieWithTheirParentKilledOutright) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {  // a stand-in analyser: starts a child, tells its number, waits to be killed
    close(fds[0]);
    ChildProcess child;
    const pid_t pid = startReportingPid(child, "echo $$; exec sleep 30");
    if (write(fds[1], &pid, sizeof pid) != sizeof pid) _exit(1);
    pause();
    _exit(0);
  }
  close(fds[1]);
  pid_t grandchild = -1;
  ASSERT_EQ(read(fds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
  close(fds[0]);
  ASSERT_GT(grandchild, 0);
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  EXPECT_TRUE(endsSoon(grandchild));
}

TEST(ChildProcessTest, ChildrenStartWithNoSignalBlockedOrIgnored) {
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  const auto pipeDisposition = std::signal(SIGPIPE, SIG_IGN);
  // Were the block on SIGTERM inherited, the signal would stay pending and the script would end
  // normally after its sleep, failing WIFSIGNALED.
  ChildProcess child = ChildProcess::start({"sh", "-c", "kill -TERM $$; sleep 5"});
  const int status = child.wait();
  // Restored before the ASSERT, which returns at once on failure and would leave the test process
  // with the changed signal settings.
  std::signal(SIGPIPE, pipeDisposition);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace krlog::analysis
