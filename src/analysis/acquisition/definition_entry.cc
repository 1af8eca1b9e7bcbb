#include "analysis/acquisition/definition_entry.h"

#include <algorithm>
#include <cstring>

namespace krlog::analysis {

namespace {
// Blocks start small (test tables hold a handful of entries) and double up to
// a size that takes a loaded table's texts in a few 2 MiB pages.
constexpr std::size_t kFirstBlockSize = 1024;
constexpr std::size_t kLargestBlockSize = std::size_t{4} << 20;
}  // namespace

DefinitionTable::DefinitionTable(std::initializer_list<DefinitionEntry> entries) {
  for (const DefinitionEntry& entry : entries) push_back(entry);
}

DefinitionTable::DefinitionTable(const DefinitionTable& other) {
  for (const DefinitionEntry& entry : other) push_back(entry);
}

DefinitionTable& DefinitionTable::operator=(const DefinitionTable& other) {
  if (this != &other) {
    DefinitionTable copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void DefinitionTable::push_back(const DefinitionEntry& entry) {
  DefinitionEntry kept = entry;
  kept.bitName = keep(entry.bitName);
  kept.description = keep(entry.description);
  entries_.push_back(kept);
}

void DefinitionTable::reserve(std::size_t entries, std::size_t textBytes) {
  entries_.reserve(entries);
  if (textBytes > 0 && (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < textBytes)) {
    TextBlock block;
    block.reserve(textBytes);
    blocks_.push_back(std::move(block));
  }
}

void DefinitionTable::assign(std::size_t count, const DefinitionEntry& entry) {
  // Built aside first: `entry` may refer to this table's own texts.
  DefinitionTable filled;
  if (count > 0) {
    filled.entries_.reserve(count);
    filled.push_back(entry);
    // Every copy shares the first copy's texts.
    const DefinitionEntry first = filled.entries_.front();
    filled.entries_.insert(filled.entries_.end(), count - 1, first);
  }
  *this = std::move(filled);
}

void DefinitionTable::clear() {
  entries_.clear();
  blocks_.clear();
}

std::string_view DefinitionTable::keep(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
    const std::size_t grown = blocks_.empty() ? kFirstBlockSize
                                              : std::min(blocks_.back().capacity() * 2, kLargestBlockSize);
    TextBlock block;
    block.reserve(std::max(grown, text.size()));
    blocks_.push_back(std::move(block));
  }
  TextBlock& block = blocks_.back();
  const std::size_t start = block.size();
  // Within the capacity the block never moves, so `text` stays readable even
  // when it is an earlier text of this block.
  block.resize(start + text.size());
  std::memcpy(block.data() + start, text.data(), text.size());
  return std::string_view(block.data() + start, text.size());
}

}  // namespace krlog::analysis
