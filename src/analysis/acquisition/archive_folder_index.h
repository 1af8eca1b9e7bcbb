#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/platform/keyed_hash.h"
#include "analysis/platform/pattern_match.h"

namespace krlog::analysis {

// The names in an event's data folder, read once, in the system's order.
// Finding an event's archive then takes a look-up, not a read of the folder.
class ArchiveFolderNames {
 public:
  // Reads the folder at `path`; one that cannot be opened holds no names
  // and says so.
  explicit ArchiveFolderNames(const std::string& path);

  bool opened() const { return opened_; }
  // The first name, in the folder's order, that `pattern` matches, the
  // pattern being the archive pattern of `eventTime` and `logNumber`.
  std::optional<std::string> firstMatch(const CompiledPattern& pattern, std::string_view eventTime,
                                        std::string_view logNumber) const;

 private:
  std::string_view nameAt(std::uint32_t index) const;

  bool opened_ = false;
  KeyedHash hash_;
  std::string names_;                   // every name, one after the other
  std::vector<std::uint32_t> starts_;   // where each begins, and the end
  // (hash of the name's fixed part, index), for names long enough to have one.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byFixedPart_;
};

// The data folders of a scan's events, each read once. Few folders are
// usual (the log folder); a summary that names more drops what it read
// before past a handful, so memory stays bounded.
class ArchiveFolderIndex {
 public:
  const ArchiveFolderNames& folder(const std::string& path);

 private:
  static constexpr std::size_t kFoldersKept = 8;
  std::map<std::string, ArchiveFolderNames> folders_;
};

}  // namespace krlog::analysis
