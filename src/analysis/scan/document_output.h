#pragma once

#include <string>

#include "analysis/report/json_renderer.h"
#include "analysis/run.h"

namespace krlog::analysis {

// Takes one event's results as the JSON document that --json writes for it;
// the message that --json also puts on standard error is not kept.
class DocumentOutput : public RunOutput {
 public:
  void message(const RunMessage& message) override { (void)renderer_.message(message); }
  void report(const ReportModel& report) override { (void)renderer_.report(report); }
  void lines(const OutputLines&) override {}

  // The document of a run that ended as `end`.
  std::string finish(RunEnd end);

 private:
  JsonRenderer renderer_;
};

}  // namespace krlog::analysis
