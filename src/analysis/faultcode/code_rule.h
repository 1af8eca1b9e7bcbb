#pragma once

// Building blocks of the fault code rule tables: short texts fixed at compile
// time, and the test of a bit name against a rule.
//
// Rule families are written once with '%' standing for the unit character
// (core digit, bank digit, block letter); the tables expand each family into
// one rule per unit.

#include <algorithm>
#include <array>
#include <bit>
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
  static constexpr std::size_t kMaxLength = 15;

  constexpr RuleText() = default;
  // Copies `text`, putting `unit` in place of each '%'.
  constexpr RuleText(std::string_view text, char unit = kUnitPlaceholder) {
    if (text.size() > kMaxLength) throw "rule text too long";
    for (char c : text) chars_[length_++] = c == kUnitPlaceholder ? unit : c;
  }

  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  constexpr bool empty() const { return length_ == 0; }

 private:
  std::array<char, kMaxLength + 1> chars_{};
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

// A set of byte values.
class CharacterSet {
 public:
  constexpr void add(unsigned char low, unsigned char high) {
    for (unsigned c = low; c <= high; ++c) words_[c / 64] |= std::uint64_t{1} << (c % 64);
  }
  constexpr void addAll() { words_.fill(~std::uint64_t{0}); }
  constexpr bool has(unsigned char c) const { return (words_[c / 64] >> (c % 64) & 1) != 0; }

 private:
  std::array<std::uint64_t, 4> words_{};
};

// The characters a name may have at position `at` and still meet `test`: a
// superset, every character where the test does not look that far.
constexpr CharacterSet charactersAt(const NameTest& test, std::size_t at) {
  CharacterSet possible;
  if (!test.exactName.empty()) {
    const std::string_view exact = test.exactName.view();
    if (at < exact.size()) possible.add(static_cast<unsigned char>(exact[at]), static_cast<unsigned char>(exact[at]));
    return possible;  // a longer name is not the exact name
  }
  for (const RuleText& text : test.patterns) {
    const std::string_view pattern = text.view();
    if (pattern.empty()) continue;
    // Element `at` of the pattern: a literal character or a bracket of
    // characters and ranges, read as readBracket reads them.
    std::size_t i = 1;
    for (std::size_t element = 0; element < at && i < pattern.size(); ++element) {
      i = pattern[i] == '[' ? pattern.find(']', i + 1) + 1 : i + 1;
    }
    if (i >= pattern.size()) {  // the pattern ends before: any character follows
      possible.addAll();
      return possible;
    }
    if (pattern[i] != '[') {
      possible.add(static_cast<unsigned char>(pattern[i]), static_cast<unsigned char>(pattern[i]));
      continue;
    }
    for (std::size_t j = i + 1; j < pattern.size() && pattern[j] != ']';) {
      const auto low = static_cast<unsigned char>(pattern[j]);
      if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
        possible.add(low, static_cast<unsigned char>(pattern[j + 2]));
        j += 3;
      } else {
        possible.add(low, low);
        j += 1;
      }
    }
  }
  return possible;
}

// For each of a name's first few positions and each character, the rules of a
// table that allow that character there. Finding the first rule a name meets
// this way gives the same rule as trying every rule in order: a rule is tried
// only when each of the name's first characters is one it allows.
template <std::size_t Rules>
class LeadingCharacterIndex {
 public:
  static constexpr std::size_t kLookahead = 5;

  // The table is taken by value: GCC 12 refuses to read a constexpr table
  // through a reference here.
  template <typename Table>
  static constexpr LeadingCharacterIndex of(Table table) {
    LeadingCharacterIndex index;
    for (std::size_t rule = 0; rule < Rules; ++rule) {
      const NameTest& test = table[rule].test;
      for (std::size_t at = 0; at < kLookahead; ++at) {
        const CharacterSet allowed = charactersAt(test, at);
        for (unsigned c = 0; c < 256; ++c) {
          if (allowed.has(static_cast<unsigned char>(c))) add(index.allowing_[at][c], rule);
        }
      }
      if (test.meets("")) add(index.meetingEmptyName_, rule);
    }
    return index;
  }

  // The first rule of `table` whose test `name` meets (the name up to its
  // first NUL), or nothing.
  template <typename Table>
  constexpr const typename Table::value_type* find(const Table& table, std::string_view name) const {
    RuleSet candidates = name.empty() ? meetingEmptyName_ : allowing_[0][static_cast<unsigned char>(name[0])];
    for (std::size_t at = 1; at < std::min(name.size(), kLookahead); ++at) {
      const RuleSet& allowing = allowing_[at][static_cast<unsigned char>(name[at])];
      for (std::size_t w = 0; w < kWords; ++w) candidates[w] &= allowing[w];
    }
    for (std::size_t w = 0; w < kWords; ++w) {
      for (std::uint64_t rules = candidates[w]; rules != 0; rules &= rules - 1) {
        const auto& rule = table[w * 64 + static_cast<std::size_t>(std::countr_zero(rules))];
        if (rule.test.meets(name)) return &rule;
      }
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kWords = (Rules + 63) / 64;
  using RuleSet = std::array<std::uint64_t, kWords>;  // rule r is bit r % 64 of word r / 64

  static constexpr void add(RuleSet& set, std::size_t rule) { set[rule / 64] |= std::uint64_t{1} << (rule % 64); }

  std::array<std::array<RuleSet, 256>, kLookahead> allowing_{};
  RuleSet meetingEmptyName_{};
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
