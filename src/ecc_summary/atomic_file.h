#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace krlog::ecc_summary {

// A name for a temporary file in the target's folder; `attempt` counts from 0.
using TemporaryName = std::function<std::string(std::string_view targetName, int attempt)>;

// ".<target name>.<random hex digits>.tmp": hidden, and not ending in the
// target's suffix, so that a reader of "*.prom" files never takes it.
std::string randomTemporaryName(std::string_view targetName, int attempt);

// Replaces `path` with `content` so that a reader sees the old file or the
// new one whole: a new file is made in the same folder (O_EXCL and
// O_NOFOLLOW, so that nothing planted at its name is followed or reused; a
// taken name is passed over for another), given mode 0644, written, flushed
// to disk and renamed over the target, and the folder is flushed. On any
// failure the temporary file is removed and the target stays as it was; the
// result is then a message for standard error.
std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view content,
                                                 const TemporaryName& temporaryName = randomTemporaryName);

}  // namespace krlog::ecc_summary
