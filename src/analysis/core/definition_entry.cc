#include "analysis/core/definition_entry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace krlog::analysis {

DefinitionTable::DefinitionTable(std::initializer_list<DefinitionEntry> entries) {
  for (const DefinitionEntry& entry : entries) push_back(entry);
}

void DefinitionTable::push_back(const DefinitionEntry& entry) {
  const std::size_t nameLength = std::min(entry.bitName.size(), kLongestText);
  const std::size_t descriptionLength = std::min(entry.description.size(), kLongestText);
  const std::size_t textAt = texts_.size();
  if (textAt + nameLength + descriptionLength > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  // Texts of this table's own entries are found again by offset once the
  // store has grown.
  const char* const storeBefore = texts_.data();
  const auto offsetIn = [storeBefore, textAt](std::string_view text) {
    return text.data() >= storeBefore && text.data() < storeBefore + textAt
               ? static_cast<std::ptrdiff_t>(text.data() - storeBefore)
               : std::ptrdiff_t{-1};
  };
  const std::ptrdiff_t nameOffset = offsetIn(entry.bitName);
  const std::ptrdiff_t descriptionOffset = offsetIn(entry.description);
  texts_.resize(textAt + nameLength + descriptionLength);
  const auto source = [this](std::string_view text, std::ptrdiff_t offset) {
    return offset >= 0 ? texts_.data() + offset : text.data();
  };
  if (nameLength > 0) std::memcpy(texts_.data() + textAt, source(entry.bitName, nameOffset), nameLength);
  if (descriptionLength > 0) {
    std::memcpy(texts_.data() + textAt + nameLength, source(entry.description, descriptionOffset), descriptionLength);
  }
  entries_.push_back({entry.upperAddress, entry.address, static_cast<std::uint32_t>(textAt),
                      static_cast<std::uint16_t>(nameLength), static_cast<std::uint16_t>(descriptionLength),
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
    filled.entries_.resize(count, first);
  }
  *this = std::move(filled);
}

void DefinitionTable::clear() {
  entries_.clear();
  texts_.clear();
}

}  // namespace krlog::analysis
