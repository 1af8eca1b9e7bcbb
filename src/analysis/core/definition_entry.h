#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>


namespace krlog::analysis {

// One error bit that the card knows: where it sits, the higher-level bit it
// reports into, and the number that ends the fault codes built from it.
// Bit numbers count from the most significant end (bit 0 is the top bit).
// Inside a DefinitionTable the texts refer to the table's own copies.
// The members go from the widest to the narrowest, which leaves no padding
// between them in a table of a quarter of a million entries.
struct DefinitionEntry {
  std::string_view bitName;      // at most 20 characters
  std::string_view description;  // at most 150 characters
  std::uint32_t upperAddress = 0;
  std::uint32_t address = 0;
  std::uint8_t upperBit = 0;
  std::uint8_t bit = 0;
  std::uint8_t caseNumber = 0;
};

// The card's error-bit definitions: filled once, read-only afterwards,
// addressed by index in file order. Each entry's name and description are
// copied into text blocks the table owns; a block never moves or grows past
// the size it was made with, so the entries' texts stay valid for the table's
// life, across moves of the table too.
class DefinitionTable {
 public:
  DefinitionTable() = default;
  DefinitionTable(std::initializer_list<DefinitionEntry> entries);
  DefinitionTable(const DefinitionTable& other);
  DefinitionTable& operator=(const DefinitionTable& other);
  DefinitionTable(DefinitionTable&&) noexcept = default;
  DefinitionTable& operator=(DefinitionTable&&) noexcept = default;
  ~DefinitionTable() = default;

  // Appends `entry` with copies of its texts.
  void push_back(const DefinitionEntry& entry);
  // Makes room for `entries` entries and `textBytes` of names and
  // descriptions, so that loading a table of that size moves nothing.
  void reserve(std::size_t entries, std::size_t textBytes);
  // Replaces the content with `count` copies of `entry`.
  void assign(std::size_t count, const DefinitionEntry& entry);
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const DefinitionEntry& operator[](std::size_t index) const { return entries_[index]; }
  const DefinitionEntry* begin() const { return entries_.data(); }
  const DefinitionEntry* end() const { return entries_.data() + entries_.size(); }
  const DefinitionEntry* data() const { return entries_.data(); }

 private:
  // A fixed stretch of memory that texts are copied into one after another.
  class TextBlock {
   public:
    explicit TextBlock(std::size_t capacity);
    TextBlock(TextBlock&& other) noexcept;
    TextBlock& operator=(TextBlock&& other) noexcept;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    std::size_t capacity() const { return capacity_; }
    std::size_t room() const { return capacity_ - used_; }
    // A copy of `text`, which must fit the room left.
    std::string_view append(std::string_view text);

   private:
    char* bytes_;
    std::size_t capacity_;
    std::size_t used_ = 0;
  };

  // A copy of `text` in the current block, or in a new one when it is full.
  std::string_view keep(std::string_view text);

  std::vector<DefinitionEntry> entries_;
  std::vector<TextBlock> blocks_;
};

}  // namespace krlog::analysis
