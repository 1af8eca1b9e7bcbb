#pragma once

// Building blocks of the fault code rule tables: short texts fixed at compile
// time, and the test of a bit name against a rule.
//
// Rule families are written once with '%' standing for the unit character
// (core digit, bank digit, block letter); the tables expand each family into
// one rule per unit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/faultcode/name_pattern.h"

namespace krlog::analysis {

inline constexpr char kUnitPlaceholder = '%';

// A text of at most 15 characters, held by value so that tables of rules can
// be computed at compile time.
class RuleText {
 public:
  constexpr RuleText() = default;
  // Copies `text`, putting `unit` in place of each '%'.
  constexpr RuleText(std::string_view text, char unit = kUnitPlaceholder) {
    if (text.size() >= chars_.size()) throw "rule text too long";
    for (char c : text) chars_[length_++] = c == kUnitPlaceholder ? unit : c;
  }

  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  constexpr bool empty() const { return length_ == 0; }

 private:
  std::array<char, 16> chars_{};
  std::size_t length_ = 0;
};

// A bit name as the C string it was read as: up to its first NUL.
constexpr std::string_view cName(std::string_view name) { return name.substr(0, name.find('\0')); }

inline constexpr std::size_t kMaxPatternsPerRule = 6;

// A rule's test of a bit name: either the whole name equals `exactName`, or
// the name begins with what one of the anchored prefix patterns describes.
// Both are case-sensitive.
struct NameTest {
  RuleText exactName;
  std::array<RuleText, kMaxPatternsPerRule> patterns{};

  constexpr bool wellFormed() const {
    bool any = !exactName.empty();
    for (const RuleText& pattern : patterns) {
      if (pattern.empty()) continue;
      if (!exactName.empty() || !isPrefixPattern(pattern.view())) return false;
      any = true;
    }
    return any;
  }

  // `name` is the bit name up to its first NUL (see cName).
  constexpr bool meets(std::string_view name) const {
    if (!exactName.empty()) return name == exactName.view();
    for (const RuleText& pattern : patterns) {
      if (!pattern.empty() && matchesPrefixPattern(name, pattern.view())) return true;
    }
    return false;
  }
};

// Which first characters a name may have and still meet `test`: index 0-255
// for a name's first byte, kEmptyName for a name with no characters.
inline constexpr std::size_t kEmptyName = 256;
constexpr std::array<bool, 257> possibleFirstCharacters(const NameTest& test) {
  std::array<bool, 257> possible{};
  if (!test.exactName.empty()) {
    possible[static_cast<unsigned char>(test.exactName.view()[0])] = true;
    return possible;
  }
  for (const RuleText& text : test.patterns) {
    const std::string_view pattern = text.view();
    if (pattern.empty()) continue;
    if (pattern.size() == 1) {  // "^" alone: every name, the empty one too
      possible.fill(true);
      return possible;
    }
    if (pattern[1] != '[') {
      possible[static_cast<unsigned char>(pattern[1])] = true;
      continue;
    }
    // The bracket's characters and ranges, read as readBracket reads them.
    for (std::size_t i = 2; i < pattern.size() && pattern[i] != ']';) {
      const auto low = static_cast<unsigned char>(pattern[i]);
      unsigned char high = low;
      if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
        high = static_cast<unsigned char>(pattern[i + 2]);
        i += 3;
      } else {
        i += 1;
      }
      for (unsigned c = low; c <= high; ++c) possible[c] = true;
    }
  }
  possible[0] = false;  // a NUL ends the name before its first character
  return possible;
}

// The rules of a table grouped by the first character of the names they can
// take, each group in table order. Finding the first rule a name meets by its
// group gives the same rule as trying every rule in order, in a fraction of
// the tests.
template <std::size_t Rules>
struct FirstCharacterGroups {
  static_assert(Rules <= 255);
  std::array<std::array<std::uint8_t, Rules>, 257> members{};
  std::array<std::uint8_t, 257> counts{};

  template <typename Table>
  // The table is taken by value: GCC 12 refuses to read a constexpr table
  // through a reference here.
  static constexpr FirstCharacterGroups of(Table table) {
    FirstCharacterGroups groups;
    for (std::size_t rule = 0; rule < Rules; ++rule) {
      const std::array<bool, 257> possible = possibleFirstCharacters(table[rule].test);
      for (std::size_t c = 0; c < possible.size(); ++c) {
        if (possible[c]) groups.members[c][groups.counts[c]++] = static_cast<std::uint8_t>(rule);
      }
    }
    return groups;
  }

  // The first rule of `table` whose test `name` meets (the name up to its
  // first NUL), or nothing.
  template <typename Table>
  constexpr const typename Table::value_type* find(const Table& table, std::string_view name) const {
    const std::size_t first = name.empty() ? kEmptyName : static_cast<unsigned char>(name[0]);
    for (std::size_t i = 0; i < counts[first]; ++i) {
      const auto& rule = table[members[first][i]];
      if (rule.test.meets(name)) return &rule;
    }
    return nullptr;
  }
};

// Patterns of a rule as written in a table; unused places stay null.
using PatternList = std::array<const char*, kMaxPatternsPerRule>;

// Expands a test written with '%' for one unit character.
constexpr NameTest nameTestFor(std::string_view exactName, const PatternList& patterns,
                               char unit) {
  NameTest test;
  test.exactName = RuleText(exactName, unit);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (patterns[i] != nullptr) test.patterns[i] = RuleText(patterns[i], unit);
  }
  return test;
}

}  // namespace krlog::analysis
