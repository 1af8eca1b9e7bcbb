/*
 * Finds an event's archive in a folder by hash instead of by reading the folder for each event.
 * Announced events become a set of hashes, and a folder's first use reads it once, packing the
 * names that pass that filter into one string. A look-up hashes the event's own fixed part and
 * tries the pattern on names with an equal hash.
 */
#include "analysis/acquisition/archive_folder_index.h"

#include <algorithm>
#include <memory>

#include <dirent.h>

#include "analysis/core/text_fields.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kFixedPartStart = 4;
// The fixed part of a five-digit log number and a full event time.
constexpr std::size_t kFixedPartLength = 12 + 1 + 5 + 1;

// The length test (at least 4 + 19 = 23) comes first, so the indexing here and the caller's substr
// stay in bounds. The third character may be anything.
bool hasFixedPart(std::string_view name) {
  return name.size() >= kFixedPartStart + kFixedPartLength && name[0] == 'K' && name[1] == 'R' &&
         name[3] == '_';
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

// Skips the character at index 6: "261216,080419" and "00042" give "261216080419_00042_", 19
// characters.
std::string archiveFixedPart(std::string_view eventTime, std::string_view logNumber) {
  std::string part(clampedSubstring(eventTime, 0, 6));
  part += clampedSubstring(eventTime, 7, 6);
  part += '_';
  part += logNumber;
  part += '_';
  return part;
}

ArchiveFolderNames::ArchiveFolderNames(const std::string& path, const KeyedHash& hash,
                                       const std::unordered_set<std::uint64_t>* wanted)
    : path_(path), hash_(&hash) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  opened_ = dir != nullptr;
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (!hasFixedPart(name)) continue;
    const std::uint64_t key = hash(name.substr(kFixedPartStart, kFixedPartLength));
    if (wanted != nullptr && !wanted->contains(key)) continue;
    byFixedPart_.emplace_back(key, static_cast<std::uint32_t>(starts_.size()));
    starts_.push_back(static_cast<std::uint32_t>(names_.size()));
    names_ += name;
  }
  // The closing offset gives the last name an end, since nameAt reads starts_[index + 1].
  starts_.push_back(static_cast<std::uint32_t>(names_.size()));
  // Indexes rise in reading order, so names with equal hashes stay in the folder's order, which
  // firstMatch relies on.
  std::sort(byFixedPart_.begin(), byFixedPart_.end());
}

std::string_view ArchiveFolderNames::nameAt(std::uint32_t index) const {
  return std::string_view(names_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::optional<std::string> ArchiveFolderNames::firstMatch(const CompiledPattern& pattern, std::string_view eventTime,
                                                          std::string_view logNumber) const {
  const std::string part = archiveFixedPart(eventTime, logNumber);
  if (part.size() != kFixedPartLength) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(path_.c_str()));
    while (const dirent* entry = dir ? readdir(dir.get()) : nullptr) {
      std::string name = entry->d_name;
      if (pattern.matches(name)) return name;
    }
    return std::nullopt;
  }
  const std::uint64_t key = (*hash_)(part);
  // Index 0 is the lowest, so the search lands on the first name with this hash.
  auto candidate = std::lower_bound(byFixedPart_.begin(), byFixedPart_.end(), std::pair(key, std::uint32_t{0}));
  for (; candidate != byFixedPart_.end() && candidate->first == key; ++candidate) {
    std::string name(nameAt(candidate->second));
    // Different fixed parts can share a hash, so the pattern has the last word.
    if (pattern.matches(name)) return name;
  }
  return std::nullopt;
}

void ArchiveFolderIndex::expect(std::string_view eventTime, std::string_view logNumber) {
  if (!wanted_) wanted_.emplace();
  wanted_->insert(hash_(archiveFixedPart(eventTime, logNumber)));
}

const ArchiveFolderNames& ArchiveFolderIndex::folder(const std::string& path) {
  auto found = folders_.find(path);
  if (found != folders_.end()) return found->second;
  // Clearing ends every reference handed out earlier.
  if (folders_.size() >= kFoldersKept) folders_.clear();
  // The filter applies only while the folder is read; a later expect() adds no names to a folder
  // already held.
  return folders_.try_emplace(path, path, hash_, wanted_ ? &*wanted_ : nullptr).first->second;
}

}  // namespace krlog::analysis
