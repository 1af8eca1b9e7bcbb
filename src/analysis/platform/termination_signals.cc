#include "analysis/platform/termination_signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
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

// The signal the run was told to end by, once its watcher has taken it.
std::atomic<int> endingSignal{0};

// At exit: a run told to end dies of the signal once its children are gone,
// even when the work they did ends first (their pipes close as they die).
void awaitTheSignalsEnd() {
  while (endingSignal.load() != 0) pause();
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
  std::atexit(awaitTheSignalsEnd);
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    endingSignal.store(signal);
    killRunningChildren();
    dieOf(signal);
  }).detach();
}

}  // namespace krlog::analysis
