#pragma once

// The one fixture for tests and benchmarks that need files: a private
// temporary folder, removed with all it holds, and the things a hostile
// folder may hold where a file is expected.

#include <string>
#include <string_view>

#include "common/unique_fd.h"

namespace krlog::testing {

// A fresh folder (mode 0700) below $TMPDIR or /tmp, named after `prefix`,
// removed with everything below it when the object goes. Throws
// std::runtime_error when it cannot be made, as do the helpers below: a test
// that cannot set up its files has failed.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "krlog-test-");
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& path() const { return path_; }
  // A descriptor of the folder, for code that opens relative to one.
  int fd() const { return folder_.get(); }
  std::string pathOf(std::string_view name) const;

  // Writes a file (or replaces its content) below the folder and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;

  // What can stand in a file's place.
  enum class Kind { folder, fifo, linkToAFile };
  // Puts one at `name`; a link points at "<name>.target", a small file.
  void put(std::string_view name, Kind kind) const;

 private:
  std::string path_;
  UniqueFd folder_;
};

// The content of a file; throws when it cannot be read.
std::string readFile(const std::string& path);

// Removes `path` and, for a folder, everything below it, without following
// symbolic links and whatever the modes inside say.
void removeTree(const std::string& path);

}  // namespace krlog::testing
