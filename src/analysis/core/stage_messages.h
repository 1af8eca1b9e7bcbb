#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/core/stage_outcome.h"

namespace krlog::analysis {

inline constexpr int kFailureStatus = 1;

inline OutputLine toStandardOutput(std::string text) {
  return {Channel::standardOutput, std::move(text)};
}
inline OutputLine toStandardError(std::string text) {
  return {Channel::standardError, std::move(text)};
}
inline OutputLine toSystemLog(std::string text) { return {Channel::systemLog, std::move(text)}; }

// A system-log message of a run: "LOG_NO.", the number, ": " and the text.
inline OutputLine logNumberNotice(std::string_view number, std::string_view text) {
  std::string message = "LOG_NO.";
  message.append(number).append(": ").append(text);
  return toSystemLog(std::move(message));
}

// Ends the run with status 1 after `lines`.
inline StageOutcome failure(OutputLines lines) {
  return StageOutcome{std::move(lines), kFailureStatus};
}

}  // namespace krlog::analysis
