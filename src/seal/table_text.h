#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace krlog::seal {

// Sealed tables are text lines, each ended by a newline, since the reader
// hands them out as lines. Returns why `content` is not such text, or an
// empty text when it is. Empty content is accepted.
std::string checkTableText(std::span<const std::uint8_t> content);

}  // namespace krlog::seal
