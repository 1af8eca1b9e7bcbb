/*
 * Makes a private folder with mkdtemp, fills it with files, folders, FIFOs and links by path, and
 * deletes the tree when the owning object goes. Setup failures go through one helper that throws
 * with the current errno, so it must run before another call changes errno. Removal works relative
 * to open folder descriptors and ignores failures, so the destructor does not throw for them.
 */
#include "common/testing/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace krlog::testing {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// O_DIRECTORY with O_NOFOLLOW makes the open fail for a file or a link, so the entry itself is
// unlinked and a link's target stays untouched.
void removeTreeAt(int parentFd, const char* name) {
  UniqueFd folder(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    ::unlinkat(parentFd, name, 0);
    return;
  }
  ::fchmod(folder.get(), 0700);  // an unpacked folder may forbid listing or removal
  // Names are gathered before anything is removed, because readdir need not give steady results
  // while entries vanish; the stream is also closed before the recursion.
  std::vector<std::string> names;
  {
    // closedir closes the descriptor given to fdopendir, so the stream gets a duplicate and the
    // original stays open for removing the children.
    UniqueFd listed(::dup(folder.get()));
    if (!listed.valid()) return;
    DIR* dir = ::fdopendir(listed.get());
    if (dir == nullptr) return;
    // Released only once fdopendir has succeeded and the stream owns the descriptor; before that,
    // UniqueFd must close it.
    listed.release();
    while (const dirent* entry = ::readdir(dir)) {
      std::string entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.push_back(std::move(entryName));
    }
    ::closedir(dir);
  }
  for (const std::string& entryName : names) removeTreeAt(folder.get(), entryName.c_str());
  ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  // A relative TMPDIR is passed over: "scratch" gives /tmp, "/scratch" is used.
  std::string pattern = (base != nullptr && base[0] == '/') ? base : "/tmp";
  pattern += "/";
  pattern += prefix;
  pattern += "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp " + pattern);
  path_ = std::move(pattern);
  folder_ = UniqueFd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.valid()) {
    // The destructor does not run when a constructor throws, so the folder is removed here, with
    // errno kept across the removal for the message.
    const int error = errno;
    removeTree(path_);
    errno = error;
    fail("open " + path_);
  }
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), folder_(std::move(other.folder_)) {
  // A moved-from string has no promised content; clearing it keeps the old object's destructor
  // from removing the folder.
  other.path_.clear();
}

TempFolder::~TempFolder() {
  folder_.reset();
  if (!path_.empty()) removeTree(path_);
}

std::string TempFolder::pathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
  const std::string path = pathOf(name);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the check below.
  file.close();
  if (!file) fail("write " + path);
  return path;
}

void TempFolder::put(std::string_view name, Kind kind) const {
  const std::string path = pathOf(name);
  switch (kind) {
    case Kind::folder:
      if (::mkdir(path.c_str(), 0755) != 0) fail("mkdir " + path);
      break;
    case Kind::fifo:
      if (::mkfifo(path.c_str(), 0644) != 0) fail("mkfifo " + path);
      break;
    case Kind::linkToAFile:
      write(std::string(name) + ".target", "KR Board Name: LINKED\n");
      if (::symlink((path + ".target").c_str(), path.c_str()) != 0) fail("symlink " + path);
      break;
  }
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) fail("read " + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void removeTree(const std::string& path) { removeTreeAt(AT_FDCWD, path.c_str()); }

}  // namespace krlog::testing
