#pragma once

#include "analysis/core/run_message.h"
#include "common/result.h"

namespace krlog::analysis {

// What a stage produces, or the failure that ends the run.
template <typename T>
using StageResult = Result<T, RunMessage>;

}  // namespace krlog::analysis
