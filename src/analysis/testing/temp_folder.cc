/*
 * Makes a uniquely named scratch folder and deletes folder trees depth first. Deletion goes
 * through open directory descriptors, each name being resolved relative to its parent's
 * descriptor, and the object's destructor starts it.
 */
#include "analysis/testing/temp_folder.h"

#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

namespace {

void removeTreeAt(int parentFd, const char* name) {
  // A symbolic link fails to open because of O_NOFOLLOW and a plain file because of O_DIRECTORY;
  // unlinkat then removes the entry itself, not a link's target.
  UniqueFd folder(openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    unlinkat(parentFd, name, 0);
    return;
  }
  fchmod(folder.get(), 0700);  // an unpacked folder may forbid listing or removal
  std::vector<std::string> names;
  {
    // closedir closes the descriptor it was given, so the listing uses a duplicate and `folder`
    // stays open for the removals below.
    UniqueFd listed(dup(folder.get()));
    if (!listed.valid()) return;
    DIR* dir = fdopendir(listed.get());
    if (dir == nullptr) return;
    listed.release();
    while (dirent* entry = readdir(dir)) {
      std::string entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.push_back(std::move(entryName));
    }
    closedir(dir);
  }
  // Runs after the listing has ended, so no entry disappears while readdir is still going.
  for (const std::string& entryName : names) removeTreeAt(folder.get(), entryName.c_str());
  unlinkat(parentFd, name, AT_REMOVEDIR);
}

}  // namespace

std::optional<TempFolder> TempFolder::create() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (base != nullptr && base[0] == '/') ? base : "/tmp";
  pattern += "/krlog_analysis.XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return TempFolder(std::move(pattern));
}

TempFolder::~TempFolder() {
  // A moved-from object has an empty path and removes nothing.
  if (!path_.empty()) removeTree(path_);
}

void removeTree(const std::string& path) { removeTreeAt(AT_FDCWD, path.c_str()); }

}  // namespace krlog::analysis
