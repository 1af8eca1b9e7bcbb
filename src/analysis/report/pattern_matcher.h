#pragma once

#include <regex.h>

#include <memory>
#include <string>
#include <string_view>

namespace krlog::analysis {

// A POSIX extended regular expression compiled once and tested many times.
//
// The report tests every suspected unit's code and note against fixed
// patterns such as "^V3SP" or "^EIA30A.5". Most of them start with "^" and a
// run of plain characters; a text that does not begin with that run cannot
// match, so it is refused without running the expression, and a pattern that
// is nothing but "^" and plain characters is answered by the prefix test
// alone. Either way the answer is the one the compiled expression gives.
class PrefixedPattern {
 public:
  explicit PrefixedPattern(std::string pattern);

  // False when the pattern does not compile; such a pattern matches nothing.
  bool valid() const { return regex_ != nullptr; }
  const std::string& pattern() const { return pattern_; }
  // The run of plain characters every match begins with ("" when none is known).
  const std::string& literalPrefix() const { return prefix_; }

  // True when `text`, taken up to its first NUL as a C string, matches.
  bool matches(const std::string& text) const;

 private:
  struct RegexFree {
    void operator()(regex_t* regex) const;
  };

  std::string pattern_;
  std::string prefix_;
  bool anchored_ = false;       // starts with "^" and has no alternation
  bool prefixIsWhole_ = false;  // is "^" and prefix_, nothing more
  std::unique_ptr<regex_t, RegexFree> regex_;
};

// The literal start of an anchored pattern: the characters after "^" up to the
// first special character, less a last character that a repetition operator
// makes optional. Empty when the pattern is not anchored or may alternate.
// `wholePattern` tells whether the prefix is all there is after "^".
std::string anchoredLiteralPrefix(std::string_view pattern, bool* wholePattern = nullptr);

}  // namespace krlog::analysis
