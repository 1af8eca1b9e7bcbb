#include "analysis/platform/termination_signals.h"

#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "analysis/platform/child_process.h"

namespace krlog::analysis {

namespace {

sigset_t terminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

[[noreturn]] void dieOf(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the signal's default action ends the process
}

}  // namespace

void endRunCleanlyOnTerminationSignals() {
  const sigset_t signals = terminationSignals();
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    killRunningChildren();
    dieOf(signal);
  }).detach();
}

}  // namespace krlog::analysis
