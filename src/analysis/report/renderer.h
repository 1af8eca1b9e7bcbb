#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/core/output_lines.h"
#include "analysis/core/run_message.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// Turns a run's data into the lines of one output form. Each form has its own
// renderer; the stages never know which one writes their results. A form may
// gather what it is given and write it only when the run ends.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual OutputLines message(const RunMessage& message) = 0;
  virtual OutputLines report(const ReportModel& report) = 0;
  // The last lines of a run that ends with `exitStatus`.
  virtual OutputLines finish(int exitStatus);
};

// Results on standard output, messages on standard error.
class ConsoleRenderer : public Renderer {
 public:
  OutputLines message(const RunMessage& message) override;
  OutputLines report(const ReportModel& report) override;
};

// Results and messages to the system log, each filed under the log number.
class SyslogRenderer : public Renderer {
 public:
  OutputLines message(const RunMessage& message) override;
  OutputLines report(const ReportModel& report) override;
};

// The notes of a result as the console shows them below "    Note:": a
// headline indented by nine blanks, each detail by ten, a group end as an
// empty line.
OutputLines consoleNoteLines(std::span<const ReportNote> notes);

// The notes of a result as system-log texts, before each is filed under the
// log and card number: one text per line the console shows, less the empty
// lines, the units' note texts, the follow-up and the parity notes.
std::vector<std::string> syslogNoteTexts(std::span<const ReportNote> notes);

}  // namespace krlog::analysis
