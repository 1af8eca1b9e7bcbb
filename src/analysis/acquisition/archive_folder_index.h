#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/platform/keyed_hash.h"
#include "analysis/platform/pattern_match.h"

namespace krlog::analysis {

// An archive's name begins "KR", one character and "_"; what follows is the
// event's date and time, "_", its log number and "_", all literal: the
// name's fixed part, by which the index finds an event's candidates.
std::string archiveFixedPart(std::string_view eventTime, std::string_view logNumber);

// The names in an event's data folder that the expected events' archives may
// have, read once, in the system's order. Finding an event's archive then
// takes a look-up, not a read of the folder.
class ArchiveFolderNames {
 public:
  // Reads the folder at `path`, keeping the names whose fixed part hashes to
  // one of `wanted` (every name with a fixed part when `wanted` is null). A
  // folder that cannot be opened holds no names and says so.
  ArchiveFolderNames(const std::string& path, const KeyedHash& hash, const std::unordered_set<std::uint64_t>* wanted);

  bool opened() const { return opened_; }
  // The first name, in the folder's order, that `pattern` matches, the
  // pattern being the archive pattern of `eventTime` and `logNumber`. An
  // event of an unusual time or number, whose names have no fixed part of
  // the usual length, is looked up by reading the folder again.
  std::optional<std::string> firstMatch(const CompiledPattern& pattern, std::string_view eventTime,
                                        std::string_view logNumber) const;

 private:
  std::string_view nameAt(std::uint32_t index) const;

  std::string path_;
  const KeyedHash* hash_;
  bool opened_ = false;
  std::string names_;                  // the names kept, one after the other
  std::vector<std::uint32_t> starts_;  // where each begins, and the end
  // (hash of the name's fixed part, index of the name), sorted.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byFixedPart_;
};

// The data folders of a scan's events, each read once. Where the events to
// come are announced (expect), a folder keeps only the names their archives
// may have, so memory follows the events, not the folder. Few folders are
// usual (the log folder); a summary that names more drops what it read
// before past a handful, so memory stays bounded.
class ArchiveFolderIndex {
 public:
  ArchiveFolderIndex() = default;
  // The folders read point at the index's hash: it stays where it is.
  ArchiveFolderIndex(const ArchiveFolderIndex&) = delete;
  ArchiveFolderIndex& operator=(const ArchiveFolderIndex&) = delete;

  // Names the event whose archive will be asked for; call before folder().
  void expect(std::string_view eventTime, std::string_view logNumber);
  const ArchiveFolderNames& folder(const std::string& path);

 private:
  static constexpr std::size_t kFoldersKept = 8;
  KeyedHash hash_;
  std::optional<std::unordered_set<std::uint64_t>> wanted_;
  std::map<std::string, ArchiveFolderNames> folders_;
};

}  // namespace krlog::analysis
