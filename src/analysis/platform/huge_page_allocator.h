/*
 * Gives std::vector, with its default allocator, the second name LargeVector.
 */
#pragma once

#include <vector>

namespace krlog::analysis {

template <typename T>
using LargeVector = std::vector<T>;

}  // namespace krlog::analysis
