#pragma once

// A POSIX extended regular expression compiled once and released with its
// owner. Matching is the platform's: no case folding, no execution flags.

#include <regex.h>

#include <string>

namespace krlog::analysis {

class CompiledPattern {
 public:
  explicit CompiledPattern(const std::string& pattern)
      : compiled_(regcomp(&regex_, pattern.c_str(), REG_EXTENDED) == 0) {}
  ~CompiledPattern() {
    if (compiled_) regfree(&regex_);
  }
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  bool compiled() const { return compiled_; }

  // True when the text (up to its first NUL) matches. Never true for a pattern
  // that did not compile.
  bool matches(const std::string& text) const {
    regmatch_t positions[3];
    return compiled_ && regexec(&regex_, text.c_str(), 3, positions, 0) == 0;
  }

 private:
  regex_t regex_{};
  bool compiled_;
};

}  // namespace krlog::analysis
