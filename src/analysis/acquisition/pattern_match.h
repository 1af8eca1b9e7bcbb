#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <regex.h>

namespace krlog::analysis {

// A POSIX extended regular expression (case-sensitive), compiled once.
class CompiledPattern {
 public:
  // Nothing when the pattern does not compile.
  static std::optional<CompiledPattern> compile(const std::string& pattern);

  bool matches(const std::string& text) const;

 private:
  struct RegexFree {
    void operator()(regex_t* regex) const {
      regfree(regex);
      delete regex;
    }
  };
  explicit CompiledPattern(std::unique_ptr<regex_t, RegexFree> regex) : regex_(std::move(regex)) {}
  std::unique_ptr<regex_t, RegexFree> regex_;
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
