#pragma once

namespace krlog::analysis {

// SIGTERM, SIGINT and SIGHUP end a run cleanly: every program the analyser
// started is killed, then the analyser dies of the same signal, so that its
// caller sees what ended it. Call first in main, before any thread starts
// (the signals are blocked in every thread and taken by a watcher thread).
void endRunCleanlyOnTerminationSignals();

}  // namespace krlog::analysis
