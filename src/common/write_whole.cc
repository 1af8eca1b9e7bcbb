/*
 * Repeats ::write on the unwritten rest of a span until it is empty; the text overload views its
 * characters as bytes and shares that loop.
 */
#include "common/write_whole.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace krlog {

namespace {
constexpr std::size_t kLargestWrite = std::size_t{1} << 20;
}  // namespace

Status writeWhole(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kLargestWrite));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Error::fromErrno("write");
    // A return of 0 sets no errno, and retrying it could loop forever.
    if (written == 0) return Error{EIO, "write"};
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Status writeWhole(int fd, std::string_view text) {
  return writeWhole(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace krlog
