#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/report/renderer.h"

namespace krlog::analysis {

// The layout version of the analyser's JSON document; it grows when a key
// changes its meaning or goes away (docs/schemas/krlog_analysis.schema.json).
inline constexpr int kJsonSchemaVersion = 1;

// The run as one JSON document on standard output, written when the run
// ends: the report as data, and the error when the run failed (a run that
// fails gives no report). A message also goes to standard error as the
// console writes it, for whoever watches the terminal.
class JsonRenderer : public Renderer {
 public:
  OutputLines message(const RunMessage& message) override;
  OutputLines report(const ReportModel& report) override;
  OutputLines finish(int exitStatus) override;

 private:
  // The document of the report, converted at once (the model's views of the
  // run's tables do not outlive the call) and handed over by finish().
  nlohmann::ordered_json report_;
  std::optional<MessageKind> errorKind_;  // of the first message
  std::string errorText_;                 // every message, as the console shows them
  std::string errorLogNumber_;
};

}  // namespace krlog::analysis
