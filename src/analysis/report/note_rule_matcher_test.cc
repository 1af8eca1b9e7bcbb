/*
 * Tests the note tables and the prefix tree that speeds up their lookup. The central check runs
 * the compiled rule sets against PlainRuleWalk, which tries each expression in table order and so
 * serves as the reference. sampleCode() derives test codes from the patterns themselves, so new
 * rows are covered without new cases. Further tests fix the literal prefixes, the replacing of
 * earlier rows and the texts of chosen codes.
 */
#include "analysis/report/note_rule_matcher.h"

#include <regex.h>

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/report/note_correctable_table.h"
#include "analysis/report/note_environment_table.h"
#include "analysis/report/note_unit_failure_table.h"

namespace krlog::analysis {
namespace {

// A prefix that is too long would file a row at a tree node some matching codes never reach, and
// the row would be missed. One that is too short only costs extra expression runs, so doubtful
// patterns give an empty prefix, which keeps the row at the root.
TEST(LiteralPrefixTest, KeepsOnlyTextEveryMatchMustBeginWith) {
  struct Case {
    const char* pattern;
    const char* prefix;
  };
  // The prefix stops before a bracket, so ^V0[2-9]VP gives V0. It also gives up a character that a
  // following *, ? or {0,2} makes optional, and several branches keep just their common start:
  // ABC, ABD and AX leave A.
  const Case cases[] = {
      {"^V0SP", "V0SP"},
      {"^V0[2-9]VP", "V0"},
      {"^AT0EIA0Z1[0-3]", "AT0EIA0Z1"},
      {"^VMC0[0-7]Z23|^VMC0[0-7]Z34", "VMC0"},
      {"^ABC|^ABD|^AX", "A"},
      {"^AB*", "A"},
      {"^AB?C", "A"},
      {"^AB{0,2}", "A"},
      {"^A.C", "A"},
      {"^A(B|C)", ""},   // "|" inside a group: not split safely
      {"^A[|]B", ""},    // "|" inside a bracket
      {"VSP", ""},       // unanchored
      {"^VSP|X", ""},    // one branch unanchored
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(literalPrefix(c.pattern), c.prefix) << c.pattern;
  }
}

// A code that the row's pattern matches: the first branch with each bracket
// replaced by its first character.
std::string sampleCode(const char* pattern) {
  std::string code;
  // Starting at pattern + 1 skips the ^, so the pattern must be anchored. Groups, repeats and
  // negated brackets are not understood; their characters would be copied into the code.
  for (const char* p = pattern + 1; *p != '\0' && *p != '|'; ++p) {
    if (*p == '[') {
      code.push_back(p[1]);
      // Stops on the closing bracket, which the loop's own step then passes: ^AT0EIA0Z1[0-3] gives
      // AT0EIA0Z10.
      while (*p != ']') {
        ++p;
      }
    } else {
      code.push_back(*p);
    }
  }
  return code;
}

// The rows walked with each expression run on every code, without any prefix
// shortcut.
class PlainRuleWalk {
 public:
  explicit PlainRuleWalk(std::span<const NoteRule> rules) : rules_(rules) {
    for (const NoteRule& rule : rules) {
      patterns_.push_back(compile(rule.pattern));
      // Rows without an exclusion still get a null entry, so that one index serves rules_,
      // patterns_ and unless_ alike.
      unless_.push_back(rule.unlessPattern != nullptr ? compile(rule.unlessPattern) : nullptr);
    }
  }

  const char* lastMatch(const std::string& code) const {
    const char* text = nullptr;
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      if (matches(*patterns_[i], code) && !(unless_[i] && matches(*unless_[i], code))) {
        // No early exit: a later matching row has to overwrite the text of an earlier one.
        text = rules_[i].text;
      }
    }
    return text;
  }

 private:
  struct Free {
    void operator()(regex_t* regex) const {
      regfree(regex);
      delete regex;
    }
  };
  using Regex = std::unique_ptr<regex_t, Free>;

  static Regex compile(const char* pattern) {
    auto regex = std::make_unique<regex_t>();
    if (regcomp(regex.get(), pattern, REG_EXTENDED | REG_NOSUB) != 0) {
      ADD_FAILURE() << pattern;
      return nullptr;
    }
    // The change to the deleter that calls regfree comes only after regcomp has succeeded, since a
    // failed regcomp leaves nothing that regfree may be given.
    return Regex(regex.release());
  }
  static bool matches(const regex_t& regex, const std::string& code) {
    return regexec(&regex, code.c_str(), 0, nullptr, 0) == 0;
  }

  std::span<const NoteRule> rules_;
  std::vector<Regex> patterns_;
  std::vector<Regex> unless_;
};

TEST(NoteRuleSetTest, CompiledTablesAnswerAsThePlainWalkForEveryRowsCode) {
  struct Table {
    std::span<const NoteRule> rules;
    const NoteRuleSet& compiled;
  };
  const Table tables[] = {{kUnitFailureTable, unitFailureRules()},
                          {kEnvironmentTable, environmentRules()},
                          {kCorrectableTable, correctableRules()}};
  // These add edge cases to the derived codes: the empty code, which never leaves the root, and V,
  // which is a single character long.
  std::vector<std::string> codes = {"", "V", "VLLCMS", "VMC03Z23", "VMC03Z5", "VMC5Z34", "KR", "fruKR"};
  for (const Table& table : tables) {
    for (const NoteRule& rule : table.rules) {
      codes.push_back(sampleCode(rule.pattern));
      // The added Z1 makes the code run on past the end of what the pattern describes.
      codes.push_back(sampleCode(rule.pattern) + "Z1");
    }
  }
  for (const Table& table : tables) {
    ASSERT_TRUE(table.compiled.allCompiled());
    const PlainRuleWalk plain(table.rules);
    // Codes derived from one table are run against the other tables too, which also tests codes
    // that match nothing there.
    for (const std::string& code : codes) {
      // Both sides return the text pointer stored in the same table, so comparing pointers is
      // enough and covers two null results.
      EXPECT_EQ(table.compiled.lastMatch(code), plain.lastMatch(code)) << code;
    }
  }
}

TEST(NoteRuleSetTest, EveryRowIsReachable) {
  for (const NoteRule& rule : kUnitFailureTable) {
    // Fails when the row's own exclusion, or a later row with another text, takes the code made
    // from its pattern.
    EXPECT_EQ(unitFailureRules().lastMatch(sampleCode(rule.pattern)), rule.text) << rule.pattern;
  }
  for (const NoteRule& rule : kCorrectableTable) {
    EXPECT_EQ(correctableRules().lastMatch(sampleCode(rule.pattern)), rule.text) << rule.pattern;
  }
}

TEST(NoteRuleSetTest, LaterRowReplacesEarlierAndExclusionSkipsARow) {
  constexpr NoteRule rules[] = {
      {"^A", nullptr, "any A"},
      {"^AB", "^ABX", "AB but not ABX"},
      {"^Q", nullptr, "Q"},
  };
  const NoteRuleSet set(rules);
  // AB1 matches the first two rows and the later one wins. ABX1 is excluded from the second and
  // falls back to the first, while ZA finds no branch for Z at the root.
  EXPECT_STREQ(set.lastMatch("AB1"), "AB but not ABX");
  EXPECT_STREQ(set.lastMatch("ABX1"), "any A");
  EXPECT_STREQ(set.lastMatch("A"), "any A");
  EXPECT_EQ(set.lastMatch("ZA"), nullptr);
}

TEST(NoteRuleSetTest, FailureTextsOfRealCodes) {
  struct Case {
    const NoteRuleSet& rules;
    const char* code;
    const char* text;  // nullptr: no row
  };
  // Unit numbers above 9 go on as letters in these codes, so VE is core 14 and VH is core 17. The
  // same code can have a text in one table and none in another, as VDGENVEZ4 and VLLCMS1 show.
  const Case cases[] = {
      {unitFailureRules(), "V3SP01Z2", "CORE03 Scalar Processor failure"},
      {unitFailureRules(), "VESPALU1Z3", "CORE14 Scalar Processor failure"},
      {unitFailureRules(), "VH9VPX", "CORE17 Vector Processor failure"},
      {unitFailureRules(), "VMC03Z23", "Main Memory0 failure"},
      {unitFailureRules(), "VMC57Z34", "Main Memory5 failure"},
      {unitFailureRules(), "VMC03Z5", "Main Memory0 Controller failure"},
      {unitFailureRules(), "VMC08Z23", "Main Memory0 Controller failure"},
      {unitFailureRules(), "VLLF2", "Last Level Cache15 failure"},
      {unitFailureRules(), "VLLCMS1", nullptr},
      {unitFailureRules(), "AT0EIAHZ25", "CORE17 Level Three Cache failure"},
      {unitFailureRules(), "AT0EIA4Z12", "CORE04 Vector Processor failure"},
      {unitFailureRules(), "AT0EICHZ1", "Processor Network failure"},
      {unitFailureRules(), "AT0EIGZ21", "Diagnosis Controller failure"},
      {unitFailureRules(), "VDGENVEZ4", nullptr},
      {environmentRules(), "VDGENVEZ4", "Environmental failure"},
      {environmentRules(), "VDGENVEZ5", "Environmental failure(Chip sensor detection)"},
      {correctableRules(), "VLLCMS1", "Data Path Correctable Error"},
      {correctableRules(), "VLLLLSA", "Last Level Cache10 Correctable Error"},
      {correctableRules(), "AT1LLSBEZ19", "Last Level Cache15 Correctable Error"},
      {correctableRules(), "AT1CPSBEZ14", "CORE10 Data Path Correctable Error"},
      {correctableRules(), "AT1VCSBEZ6", "KR Chip Controller Memory Correctable Error"},
      {correctableRules(), "VDGENVWZ3", "Environmental warning(Level-1)"},
      {correctableRules(), "fruKR", nullptr},
  };
  for (const Case& c : cases) {
    const char* text = c.rules.lastMatch(c.code);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.code;
    } else {
      // Compares characters, not pointers, because the expected texts are literals of this test
      // and not the table's own.
      EXPECT_STREQ(text, c.text) << c.code;
    }
  }
}

}  // namespace
}  // namespace krlog::analysis
