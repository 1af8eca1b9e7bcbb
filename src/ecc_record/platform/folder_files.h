#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_file.h"

namespace krlog::ecc_record {

// Up to `capacity` bytes of the regular file `name` in the folder from
// `offset`, never through a link; nothing when it cannot be opened as a
// regular file or read. `size`, when given, gets the file's size.
std::optional<std::string> readRegularAt(int folder, const std::string& name, std::uint64_t offset,
                                         std::size_t capacity, std::uint64_t* size = nullptr);

// How the scan's state files (its journal, the buckets) are replaced
// (replaceFileAt): readable by all, writable by the scan alone, whatever the
// umask the scan runs under.
inline const Replacement kStateFile{.mode = 0644};

}  // namespace krlog::ecc_record
