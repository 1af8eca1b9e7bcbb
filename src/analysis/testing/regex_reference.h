#pragma once

#include <regex.h>

#include <string>
#include <string_view>
#include <vector>

namespace krlog::analysis {

// The C library's extended regular expression, run on the text as a C string:
// the reference that a pattern matched without it must agree with.
class RegexReference {
 public:
  explicit RegexReference(const std::string& pattern)
      : compiled_(regcomp(&regex_, pattern.c_str(), REG_EXTENDED | REG_NOSUB) == 0) {}
  ~RegexReference() {
    if (compiled_) regfree(&regex_);
  }
  RegexReference(const RegexReference&) = delete;
  RegexReference& operator=(const RegexReference&) = delete;

  bool compiled() const { return compiled_; }
  bool matches(const std::string& text) const {
    return compiled_ && regexec(&regex_, text.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  regex_t regex_{};
  bool compiled_;
};

// One text per "|"-separated branch of an anchored pattern that the branch
// matches when its lists and "." are read as their first character.
inline std::vector<std::string> branchSamples(std::string_view pattern) {
  std::vector<std::string> samples;
  std::string sample;
  for (std::size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || pattern[i] == '|') {
      samples.push_back(sample);
      sample.clear();
    } else if (pattern[i] == '[') {
      sample.push_back(pattern[i + 1]);
      i = pattern.find(']', i);
    } else if (pattern[i] != '^') {
      sample.push_back(pattern[i]);
    }
  }
  return samples;
}

// Texts around `sample`: each of its characters replaced by every byte (NUL
// included), each of its proper prefixes, and it followed by more text.
inline std::vector<std::string> textsAround(const std::string& sample) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at < sample.size(); ++at) {
    texts.push_back(sample.substr(0, at));
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = sample;
      text[at] = static_cast<char>(byte);
      texts.push_back(text);
    }
  }
  texts.push_back(sample);
  texts.push_back(sample + "Z1 note");
  return texts;
}

}  // namespace krlog::analysis
