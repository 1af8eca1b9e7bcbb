#pragma once

#include "analysis/core/run_message.h"
#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

// Turns a run's data into the lines of one output form. Each form has its own
// renderer; the stages never know which one writes their results.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual OutputLines message(const RunMessage& message) const = 0;
};

// Results on standard output, messages on standard error.
class ConsoleRenderer : public Renderer {
 public:
  OutputLines message(const RunMessage& message) const override;
};

// Results and messages to the system log, each filed under the log number.
class SyslogRenderer : public Renderer {
 public:
  OutputLines message(const RunMessage& message) const override;
};

}  // namespace krlog::analysis
