#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <syslog.h>
#include <unistd.h>

#include "analysis/driver/analysis_state.h"
#include "analysis/driver/large_page_heap.h"
#include "analysis/driver/run_driver.h"

namespace {

using krlog::analysis::Channel;
using krlog::analysis::OutputLine;
using krlog::analysis::StageOutcome;

// Writes the stages' lines to the process's standard streams and the system log.
class ProcessOutput : public krlog::analysis::OutcomeWriter {
 public:
  void openSystemLog() override { openlog(nullptr, LOG_NDELAY, LOG_DAEMON); }

  void write(const StageOutcome& outcome) override {
    for (const OutputLine& line : outcome.lines) {
      switch (line.channel) {
        case Channel::standardOutput:
          std::fwrite(line.text.data(), 1, line.text.size(), stdout);
          break;
        case Channel::standardError:
          std::fflush(stdout);
          std::fwrite(line.text.data(), 1, line.text.size(), stderr);
          break;
        case Channel::systemLog:
          syslog(LOG_NOTICE, "%s", line.text.c_str());
          break;
      }
    }
  }

  void closeSystemLog() override { closelog(); }
};

constexpr std::size_t kOutputBufferSize = std::size_t{1} << 16;

bool stateDumpRequested() {
#ifdef KRLOG_STATE_DUMP
  return std::getenv("KRLOG_DEBUG_STATE") != nullptr;
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  krlog::analysis::placeHeapOnLargePages();
  // A report runs to tens of thousands of lines, written at the end in one go:
  // into a pipe or file they go out in large writes rather than 4 KiB ones.
  // The buffer must be the stream's own (the C library sizes one it allocates
  // itself by the device, 4 KiB for a pipe) and outlive the flush at exit.
  static char outputBuffer[kOutputBufferSize];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ProcessOutput output;
  int status;
  {
    krlog::analysis::AnalysisState state;
    status = krlog::analysis::runAnalysis(state, arguments, output, {stateDumpRequested()});
  }
  std::fflush(stdout);
  return status;
}
