#pragma once

// Starting a child process with captured output; used by run() (inside a
// private mount namespace) and for the bench's own host commands (tar,
// krlog_seal).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/testbench/testbench.h"

namespace krlog::testbench::detail {

// One mount(2) call made in the child after it has entered its own mount
// namespace.
struct BindMount {
  std::string source;
  std::string target;
  bool recursive = false;
};

struct ChildSpec {
  std::vector<std::string> argv;  // argv[0] is the path executed
  std::vector<std::string> environment;
  std::optional<std::string> input;
  std::string cwd = "/";
  bool privateMounts = false;  // new mount namespace, / made private, then `mounts`
  std::vector<BindMount> mounts;
  int syslogSocket = -1;  // datagrams read from it while the child runs
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  std::optional<RunOptions::SignalDuringRun> signalDuringRun;
};

RunResult runChild(const ChildSpec& setup);

// PATH=/usr/bin:/bin, LANG=C and the sanitizer settings of this process.
std::vector<std::string> baseEnvironment();

// Runs a host command (no namespace); throws std::runtime_error with its
// output when it does not exit with status 0.
void runOnHost(const std::vector<std::string>& argv);

}  // namespace krlog::testbench::detail
