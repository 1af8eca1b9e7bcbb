/*
 * Stores definitions as fixed-size records beside one shared character store. push_back appends
 * the texts first and then a record with their offset and lengths, which is how an entry is found
 * again; assign builds a second table and moves it in, and clear empties both stores together,
 * since the offsets mean nothing without the texts.
 */
#include "analysis/core/definition_entry.h"

#include <limits>
#include <string>
#include <new>
#include <utility>

namespace krlog::analysis {

DefinitionTable::DefinitionTable(std::initializer_list<DefinitionEntry> entries) {
  for (const DefinitionEntry& entry : entries) push_back(entry);
}

void DefinitionTable::push_back(const DefinitionEntry& entry) {
  const std::string_view name = entry.bitName.substr(0, kLongestText);
  const std::string_view description = entry.description.substr(0, kLongestText);
  const std::size_t textAt = texts_.size();
  // Offsets are kept in 32 bits, so a store that would pass 4294967295 bytes is refused before
  // anything changes.
  if (textAt + name.size() + description.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  // True for a view that starts inside the store, which growth could leave dangling.
  const auto ownText = [this](std::string_view text) {
    return !text.empty() && text.data() >= texts_.data() && text.data() < texts_.data() + texts_.size();
  };
  if (ownText(name) || ownText(description)) {
    // The store may move as it grows: the texts are copied out first.
    const std::string texts = std::string(name).append(description);
    texts_.insert(texts_.end(), texts.begin(), texts.end());
  } else {
    texts_.insert(texts_.end(), name.begin(), name.end());
    texts_.insert(texts_.end(), description.begin(), description.end());
  }
  entries_.push_back({entry.upperAddress, entry.address, static_cast<std::uint32_t>(textAt),
                      static_cast<std::uint16_t>(name.size()), static_cast<std::uint16_t>(description.size()),
                      entry.upperBit, entry.bit, entry.caseNumber});
}

void DefinitionTable::reserve(std::size_t entries, std::size_t textBytes) {
  entries_.reserve(entries);
  texts_.reserve(textBytes);
}

void DefinitionTable::assign(std::size_t count, const DefinitionEntry& entry) {
  // Built aside first: `entry` may refer to this table's own texts.
  DefinitionTable filled;
  if (count > 0) {
    filled.push_back(entry);
    // Every copy shares the first copy's texts.
    const Kept first = filled.entries_.front();
    // resize keeps the first record and adds count - 1 more with the same offset.
    filled.entries_.resize(count, first);
  }
  *this = std::move(filled);
}

void DefinitionTable::clear() {
  entries_.clear();
  texts_.clear();
}

}  // namespace krlog::analysis
