#pragma once

#include <optional>
#include <string>

namespace krlog::analysis {

// A private folder (mode 0700) made with mkdtemp below $TMPDIR or /tmp, and
// removed with everything in it when the object goes.
class TempFolder {
 public:
  static std::optional<TempFolder> create();

  TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& path() const { return path_; }

 private:
  explicit TempFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// Removes `path` and, for a folder, everything below it, without following
// symbolic links and whatever the modes inside say.
void removeTree(const std::string& path);

}  // namespace krlog::analysis
