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
// addressed by index in file order. The table keeps each entry's numbers in a
// record of 20 bytes and its name and description, one after the other, in
// one text store; an entry read back refers to that store. Such a view lasts
// as long as the table does without a change: a copy or a move of the table
// keeps it, an added entry may not.
class DefinitionTable {
 public:
  // Longer texts are cut to this when an entry is added.
  static constexpr std::size_t kLongestText = 0xFFFF;

  DefinitionTable() = default;
  DefinitionTable(std::initializer_list<DefinitionEntry> entries);

  // Appends `entry` with copies of its texts, which may be this table's own.
  void push_back(const DefinitionEntry& entry);
  // Makes room for `entries` entries and `textBytes` of names and
  // descriptions, so that loading a table of that size moves nothing.
  void reserve(std::size_t entries, std::size_t textBytes);
  // Replaces the content with `count` copies of `entry`.
  void assign(std::size_t count, const DefinitionEntry& entry);
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  DefinitionEntry operator[](std::size_t index) const {
    const Kept& kept = entries_[index];
    const char* name = texts_.data() + kept.textAt;
    return {std::string_view(name, kept.nameLength), std::string_view(name + kept.nameLength, kept.descriptionLength),
            kept.upperAddress, kept.address, kept.upperBit, kept.bit, kept.caseNumber};
  }

 private:
  struct Kept {
    std::uint32_t upperAddress;
    std::uint32_t address;
    std::uint32_t textAt;  // the name, then the description
    std::uint16_t nameLength;
    std::uint16_t descriptionLength;
    std::uint8_t upperBit;
    std::uint8_t bit;
    std::uint8_t caseNumber;
  };

  std::vector<Kept> entries_;
  std::vector<char> texts_;
};

}  // namespace krlog::analysis
