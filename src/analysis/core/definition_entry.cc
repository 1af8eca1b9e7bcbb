#include "analysis/core/definition_entry.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace krlog::analysis {

namespace {
// Blocks start small (test tables hold a handful of entries) and double up to
// a size that takes a loaded table's texts in a few blocks.
constexpr std::size_t kFirstBlockSize = 1024;
constexpr std::size_t kLargestBlockSize = std::size_t{4} << 20;
}  // namespace

DefinitionTable::TextBlock::TextBlock(std::size_t capacity) : bytes_(new char[capacity]), capacity_(capacity) {}

DefinitionTable::TextBlock::TextBlock(TextBlock&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      used_(std::exchange(other.used_, 0)) {}

DefinitionTable::TextBlock& DefinitionTable::TextBlock::operator=(TextBlock&& other) noexcept {
  if (this != &other) {
    TextBlock taken(std::move(other));
    std::swap(bytes_, taken.bytes_);
    std::swap(capacity_, taken.capacity_);
    std::swap(used_, taken.used_);
  }
  return *this;
}

DefinitionTable::TextBlock::~TextBlock() {
  delete[] bytes_;
}

std::string_view DefinitionTable::TextBlock::append(std::string_view text) {
  char* start = bytes_ + used_;
  std::memcpy(start, text.data(), text.size());
  used_ += text.size();
  return std::string_view(start, text.size());
}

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
  if (textBytes > 0 && (blocks_.empty() || blocks_.back().room() < textBytes)) blocks_.emplace_back(textBytes);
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
  if (blocks_.empty() || blocks_.back().room() < text.size()) {
    const std::size_t grown = blocks_.empty() ? kFirstBlockSize
                                              : std::min(blocks_.back().capacity() * 2, kLargestBlockSize);
    blocks_.emplace_back(std::max(grown, text.size()));
  }
  // A block never moves or grows, so `text` stays readable even when it is an
  // earlier text of this table.
  return blocks_.back().append(text);
}

}  // namespace krlog::analysis
