#include "analysis/acquisition/archive_folder_index.h"

#include <algorithm>
#include <memory>

#include <dirent.h>

#include "analysis/core/text_fields.h"

namespace krlog::analysis {

namespace {

// An archive name begins "KR", any one character and "_"; what follows is
// the event's date and time, "_", the log number and "_", all literal.
constexpr std::size_t kFixedPartStart = 4;
// The fixed part of a five-digit log number and a full event time.
constexpr std::size_t kFixedPartLength = 12 + 1 + 5 + 1;

std::string fixedPart(std::string_view eventTime, std::string_view logNumber) {
  std::string part(clampedSubstring(eventTime, 0, 6));
  part += clampedSubstring(eventTime, 7, 6);
  part += '_';
  part += logNumber;
  part += '_';
  return part;
}

bool hasFixedPart(std::string_view name) {
  return name.size() >= kFixedPartStart + kFixedPartLength && name[0] == 'K' && name[1] == 'R' &&
         name[3] == '_';
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

ArchiveFolderNames::ArchiveFolderNames(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  opened_ = dir != nullptr;
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    const auto index = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(static_cast<std::uint32_t>(names_.size()));
    names_ += name;
    if (hasFixedPart(name)) byFixedPart_.emplace_back(hash_(name.substr(kFixedPartStart, kFixedPartLength)), index);
  }
  starts_.push_back(static_cast<std::uint32_t>(names_.size()));
  std::sort(byFixedPart_.begin(), byFixedPart_.end());
}

std::string_view ArchiveFolderNames::nameAt(std::uint32_t index) const {
  return std::string_view(names_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::optional<std::string> ArchiveFolderNames::firstMatch(const CompiledPattern& pattern, std::string_view eventTime,
                                                          std::string_view logNumber) const {
  auto matching = [&pattern](std::string_view name) {
    std::string text(name);
    return pattern.matches(text) ? std::optional(std::move(text)) : std::nullopt;
  };
  const std::string part = fixedPart(eventTime, logNumber);
  if (part.size() != kFixedPartLength) {
    // An unusual time or number: every name is a candidate.
    for (std::uint32_t index = 0; index + 1 < starts_.size(); ++index) {
      if (std::optional<std::string> name = matching(nameAt(index))) return name;
    }
    return std::nullopt;
  }
  const std::uint64_t key = hash_(part);
  auto candidate = std::lower_bound(byFixedPart_.begin(), byFixedPart_.end(), std::pair(key, std::uint32_t{0}));
  for (; candidate != byFixedPart_.end() && candidate->first == key; ++candidate) {
    if (std::optional<std::string> name = matching(nameAt(candidate->second))) return name;
  }
  return std::nullopt;
}

const ArchiveFolderNames& ArchiveFolderIndex::folder(const std::string& path) {
  auto found = folders_.find(path);
  if (found != folders_.end()) return found->second;
  if (folders_.size() >= kFoldersKept) folders_.clear();
  return folders_.try_emplace(path, path).first->second;
}

}  // namespace krlog::analysis
