#pragma once

#include "common/result.h"
#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// What a step of a run produces, or the message that ends the run.
template <typename T>
using StepResult = krlog::Result<T, Message>;

}  // namespace krlog::ecc_record
