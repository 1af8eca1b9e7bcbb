#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include "analysis/core/run_message.h"
#include "analysis/platform/install_paths.h"
#include "analysis/platform/large_page_heap.h"
#include "analysis/platform/termination_signals.h"
#include "analysis/report/json_renderer.h"
#include "analysis/report/renderer.h"
#include "analysis/run.h"
#include "analysis/scan/mode_command_line.h"
#include "analysis/scan/mode_runs.h"
#ifdef KRLOG_STATE_DUMP
#include "analysis/state_dump.h"
#endif
#include "common/atomic_file.h"
#include "common/programs.h"

namespace {

using krlog::analysis::Channel;
using krlog::analysis::OutputLine;
using krlog::analysis::OutputLines;
using krlog::analysis::Renderer;

constexpr const char* kSystemLogPath = "/dev/log";

// Whether a system log takes messages at `path`: a socket that accepts a
// datagram or a stream connection, as the C library's logging tries them.
bool systemLogAvailable(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (connected) return true;
  }
  return false;
}

// Renders the run's results in the chosen form and writes them to the
// process's standard streams and the system log; remembers whether standard
// output took everything.
class ProcessOutput : public krlog::analysis::RunOutput {
 public:
  explicit ProcessOutput(Renderer& renderer) : renderer_(renderer) {}

  void message(const krlog::analysis::RunMessage& message) override { lines(renderer_.message(message)); }
  void report(const krlog::analysis::ReportModel& report) override { lines(renderer_.report(report)); }

  bool openSystemLog() {
    if (!systemLogAvailable(kSystemLogPath)) {
      std::fprintf(stderr, "Error : system log unavailable: %s\n", kSystemLogPath);
      return false;
    }
    openlog(nullptr, LOG_NDELAY, LOG_DAEMON);
    return true;
  }

  void lines(const OutputLines& lines) override {
    for (const OutputLine& line : lines) {
      switch (line.channel) {
        case Channel::standardOutput:
          if (std::fwrite(line.text.data(), 1, line.text.size(), stdout) != line.text.size() || !stdoutOpen_) {
            outputLost_ = true;
          }
          break;
        case Channel::standardError:
          if (std::fflush(stdout) != 0) outputLost_ = true;
          std::fwrite(line.text.data(), 1, line.text.size(), stderr);
          break;
        case Channel::systemLog:
          syslog(LOG_NOTICE, "%s", line.text.c_str());
          break;
      }
    }
  }

  void closeSystemLog() { closelog(); }

  // The renderer's last lines, for a run that ends with `exitStatus`.
  void finish(int exitStatus) { lines(renderer_.finish(exitStatus)); }

  // A standard stream the analyser was started without is held open on
  // /dev/null, so that no file or pipe of the run takes its number; what was
  // meant for a missing standard output is lost.
  void holdStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::fcntl(fd, F_GETFD) >= 0) continue;
      if (fd == STDOUT_FILENO) stdoutOpen_ = false;
      const int held = ::open("/dev/null", O_RDWR);
      if (held >= 0 && held != fd) ::close(held);
    }
  }

  // Flushes and closes standard output; false when anything written to it was
  // lost (a closed pipe, a full disk).
  bool finishStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) outputLost_ = true;
    if (std::fclose(stdout) != 0) outputLost_ = true;
    return !outputLost_;
  }

 private:
  Renderer& renderer_;
  bool outputLost_ = false;
  bool stdoutOpen_ = true;
};

// Takes every "--json" and "-j" out of `arguments`, wherever they stand, so
// that the rest is checked as it always was; true when there was one.
bool takeJsonOption(std::vector<std::string>& arguments) {
  const auto kept = std::remove_if(arguments.begin(), arguments.end(),
                                   [](const std::string& argument) { return argument == "--json" || argument == "-j"; });
  const bool found = kept != arguments.end();
  arguments.erase(kept, arguments.end());
  return found;
}

// Builds with the state account write it when KRLOG_DEBUG_STATE is set; other
// builds hold none of it.
krlog::analysis::RunOptions runOptions() {
  krlog::analysis::RunOptions options;
#ifdef KRLOG_STATE_DUMP
  if (std::getenv("KRLOG_DEBUG_STATE") != nullptr) options.describeState = &krlog::analysis::describeState;
#endif
  return options;
}

// Replaces the metrics file whole, so that the collector never reads half
// of it; on any failure the file stays as it was.
int writeMetrics(const krlog::analysis::MetricsRequest& request, const krlog::analysis::ModeSettings& settings) {
  const auto text = krlog::analysis::historyMetrics(request, settings, static_cast<std::int64_t>(std::time(nullptr)));
  if (!text.ok()) {
    std::fprintf(stderr, "Error : %s\n", text.failure().c_str());
    return 1;
  }
  if (const krlog::Status written = krlog::replaceFile(request.file, text.value().text); !written.ok()) {
    std::fprintf(stderr, "Error : cannot write file(%s): %s\n", request.file.c_str(),
                 written.failure().text().c_str());
    return 1;
  }
  return 0;
}

// A scan, the history or its metrics: the lines are written as they come;
// nothing goes to the system log.
int runMode(const std::vector<std::string>& arguments) {
  krlog::analysis::ConsoleRenderer console;
  ProcessOutput output(console);
  output.holdStandardStreams();
  krlog::analysis::endRunCleanlyOnTerminationSignals();
  std::signal(SIGPIPE, SIG_IGN);
  const auto request = krlog::analysis::readModeCommandLine(arguments);
  if (!request.ok()) {
    std::fprintf(stderr, "Error : Wrong arguments: %s\n%s", request.failure().c_str(),
                 krlog::analysis::modeUsage().c_str());
    return 1;
  }
  const krlog::analysis::ModeSettings settings{krlog::analysis::kHistoryFolderPath};
  const krlog::analysis::LineSink write = [&output](const OutputLine& line) { output.lines({line}); };
  int exitStatus = 0;
  if (const auto* scan = std::get_if<krlog::analysis::ScanRequest>(&request.value())) {
    exitStatus = krlog::analysis::runScan(*scan, settings, write);
  } else if (const auto* metrics = std::get_if<krlog::analysis::MetricsRequest>(&request.value())) {
    exitStatus = writeMetrics(*metrics, settings);
  } else {
    exitStatus = krlog::analysis::runHistory(std::get<krlog::analysis::HistoryRequest>(request.value()), settings,
                                             write);
  }
  if (!output.finishStandardOutput()) {
    std::fputs("Error : cannot write to standard output\n", stderr);
    return 1;
  }
  return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = krlog::answerInformationRequest(krlog::kAnalysisProgram, argc, argv)) return *answered;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (krlog::analysis::asksForMode(arguments)) return runMode(arguments);
  const bool toJson = takeJsonOption(arguments);
  // "-syslog" in second place chooses the system log, whatever else the
  // command line holds, unless a JSON document is asked for.
  const bool toSystemLog = !toJson && arguments.size() >= 2 && arguments[1] == krlog::analysis::kSyslogArgument;
  krlog::analysis::ConsoleRenderer console;
  krlog::analysis::SyslogRenderer systemLog;
  krlog::analysis::JsonRenderer json;
  ProcessOutput output(toJson        ? static_cast<Renderer&>(json)
                       : toSystemLog ? static_cast<Renderer&>(systemLog)
                                     : console);
  output.holdStandardStreams();
  krlog::analysis::endRunCleanlyOnTerminationSignals();
  // A reader that has gone shows as a failed write, not as a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  krlog::analysis::placeHeapOnLargePages();
  // A JSON document and the system log exclude each other: the command line
  // is refused before anything is read.
  if (toJson && std::find(arguments.begin(), arguments.end(), krlog::analysis::kSyslogArgument) != arguments.end()) {
    output.message({krlog::analysis::MessageKind::wrongArguments, "", ""});
    output.finish(1);
    output.finishStandardOutput();
    return 1;
  }
  if (toSystemLog && !output.openSystemLog()) return 1;
  const krlog::analysis::RunEnd end = krlog::analysis::runAnalysis(arguments, output, runOptions());
  if (toSystemLog) output.closeSystemLog();
  const int exitStatus = end == krlog::analysis::RunEnd::completed ? 0 : 1;
  output.finish(exitStatus);
  if (!output.finishStandardOutput()) {
    std::fputs("Error : cannot write the result to standard output\n", stderr);
    return 1;
  }
  return exitStatus;
}
