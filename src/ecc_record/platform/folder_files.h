#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krlog::ecc_record {

// Up to `capacity` bytes of the regular file `name` in the folder from
// `offset`, never through a link; nothing when it cannot be opened as a
// regular file or read. `size`, when given, gets the file's size.
std::optional<std::string> readRegularAt(int folder, const std::string& name, std::uint64_t offset,
                                         std::size_t capacity, std::uint64_t* size = nullptr);

// Replaces the file `name` in the folder by one holding `content`, whole or
// not at all: written to `tempName` (made anew, never through a link),
// synced, renamed over `name`, and the folder synced.
bool replaceFileAt(int folder, const char* name, const char* tempName, std::string_view content);

}  // namespace krlog::ecc_record
