#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <regex.h>

namespace krlog::analysis {

// The literal text that every match of an anchored POSIX extended regular
// expression must begin with: for "^VMC0[0-7]Z23|^VMC0[0-7]Z34" it is "VMC0".
// Empty when that cannot be told safely (a branch without "^", a bracket or
// group holding "|", ...); an empty prefix filters nothing.
std::string literalPrefix(std::string_view pattern);

// A POSIX extended regular expression (case-sensitive), compiled once.
class CompiledPattern {
 public:
  // Compiles `pattern`; compiled() tells whether that worked.
  explicit CompiledPattern(const std::string& pattern);

  // Nothing when the pattern does not compile.
  static std::optional<CompiledPattern> compile(const std::string& pattern);

  bool compiled() const { return regex_ != nullptr; }

  // The literal text every match begins with (see literalPrefix), by which a
  // set of patterns can be told which of them a text may match.
  const std::string& prefix() const { return prefix_; }

  // Never true for a pattern that did not compile.
  bool matches(const std::string& text) const;

 private:
  struct RegexFree {
    void operator()(regex_t* regex) const {
      regfree(regex);
      delete regex;
    }
  };
  std::unique_ptr<regex_t, RegexFree> regex_;
  std::string prefix_;
};

// Result of matchPattern for a pattern that does not compile; the caller ends
// the run with status 1 and no message.
inline constexpr int kPatternDoesNotCompile = -1;

// 0 when `text` matches the extended regular expression `pattern`, REG_NOMATCH
// (1) when it does not, kPatternDoesNotCompile when the pattern is invalid.
int matchPattern(const std::string& text, const std::string& pattern);

// `text` with every extended regular-expression metacharacter escaped, so that
// it matches only itself.
std::string escapeExtendedRegex(std::string_view text);

}  // namespace krlog::analysis
