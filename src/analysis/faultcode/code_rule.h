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
