#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "common/atomic_file.h"

namespace krlog::seal {

using krlog::ExistingFile;

// Writes `bytes` to `path` whole or not at all, with permission bits `mode`
// (see replaceFile). With ExistingFile::keep an existing `path` is left alone
// and the write fails. A failure is the reason in the tool's words.
Result<void, std::string> writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode,
                                ExistingFile existing);

// Permission bits for a new file of `mode` under the process's umask.
mode_t underUmask(mode_t mode);

}  // namespace krlog::seal
