#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace krlog {

// A name for the temporary file beside the target; `attempt` counts from 0.
using TemporaryName = std::function<std::string(std::string_view targetName, int attempt)>;

// ".<target name>.<16 random hex digits>.tmp": hidden, and not ending in the
// target's suffix, so that a reader of "*.prom" or "*.csv" files never takes it.
std::string randomTemporaryName(std::string_view targetName, int attempt);

// What to do when the target exists already.
enum class ExistingFile { replace, keep };

struct Replacement {
  mode_t mode = 0644;  // set through the descriptor, whatever the umask
  ExistingFile existing = ExistingFile::replace;
  TemporaryName temporaryName = randomTemporaryName;
};

// Replaces the file `name` in the folder `folder` by one holding `content`,
// so that a reader sees the old file or the new one whole: a new file is
// made beside it (O_EXCL and O_NOFOLLOW, so that nothing planted at its name
// is followed or reused; a taken name is passed over for another), given its
// mode, written, synced and renamed over the target (or, with
// ExistingFile::keep, linked to the target's name, which fails with EEXIST
// when that is taken), and the folder is synced. On any failure the temporary
// file is removed and the target stays as it was. A failure's context names
// the step: "not a file name", "create temporary file", "set mode", "write",
// "flush", "close", "rename", "link", "flush folder".
Status replaceFileAt(int folder, const std::string& name, std::string_view content,
                     const Replacement& how = {});

// replaceFileAt for a path: its folder is opened first (context "open folder").
Status replaceFile(const std::string& path, std::string_view content, const Replacement& how = {});

}  // namespace krlog
