#pragma once

#include <utility>
#include <variant>

#include "analysis/core/run_message.h"

namespace krlog::analysis {

// What a stage produces, or the failure that ends the run.
template <typename T>
class [[nodiscard]] StageResult {
 public:
  StageResult(T value) : content_(std::move(value)) {}
  StageResult(RunMessage failure) : content_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(content_); }
  T& value() { return std::get<T>(content_); }
  const T& value() const { return std::get<T>(content_); }
  const RunMessage& failure() const { return std::get<RunMessage>(content_); }

 private:
  std::variant<T, RunMessage> content_;
};

}  // namespace krlog::analysis
