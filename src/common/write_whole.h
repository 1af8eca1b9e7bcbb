#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/result.h"

namespace krlog {

// Writes all of `bytes` to `fd`, in pieces of at most 1 MiB, going on after
// short writes and EINTR. It ends on every outcome: a write that takes
// nothing fails with EIO, and any other failure with the write's errno.
Status writeWhole(int fd, std::span<const std::uint8_t> bytes);
Status writeWhole(int fd, std::string_view text);

}  // namespace krlog
