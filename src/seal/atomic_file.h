#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace krlog::seal {

enum class ExistingFile { replace, keep };

// Writes `bytes` to a new temporary file beside `path` with permission bits
// `mode`, syncs it, and only then moves it to `path`, so that `path` never
// holds a half-written file. With ExistingFile::keep an existing `path` is
// left alone and the write fails. Returns an empty text on success, else the
// reason.
std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode,
                                ExistingFile existing);

// Permission bits for a new file of `mode` under the process's umask.
mode_t underUmask(mode_t mode);

}  // namespace krlog::seal
