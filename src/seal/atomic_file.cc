/*
 * Writes bytes to a file through the common replaceFile and turns a failure into wording for the
 * user. The step named in the error picks the phrase, and the system's error text follows it.
 */
#include "seal/atomic_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/atomic_file.h"

namespace krlog::seal {
namespace {

struct StepWording {
  std::string_view step;
  const char* wording;
};

// How the tool names each step of the replacement that can fail.
constexpr StepWording kStepWordings[] = {
    {"open folder", "cannot create a temporary file"},
    {"create temporary file", "cannot create a temporary file"},
    {"set mode", "cannot set the file mode"},
    {"write", "cannot write"},
    {"close", "cannot write"},
    {"flush", "cannot sync"},
    {"flush folder", "cannot sync"},
    {"rename", "cannot move into place"},
    {"link", "cannot create"},
};

// A link step that fails with EEXIST means the target is already there, so it gets its own message
// without system text. A step that is not in the table keeps the general "cannot create".
std::string describe(const Error& failure) {
  if (failure.context == "link" && failure.sysError == EEXIST) return "already exists; not overwritten";
  const char* wording = "cannot create";
  for (const StepWording& known : kStepWordings) {
    if (known.step == failure.context) wording = known.wording;
  }
  return std::string(wording) + ": " + std::strerror(failure.sysError);
}

}  // namespace

mode_t underUmask(mode_t mode) {
  // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
  // 022, mode 0666 becomes 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

Result<void, std::string> writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                              mode_t mode, ExistingFile existing) {
  // A view of the caller's bytes, not a copy; its explicit size lets zero bytes through.
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const Status written = replaceFile(path, content, {.mode = mode, .existing = existing});
  if (!written.ok()) return describe(written.failure());
  return {};
}

}  // namespace krlog::seal
