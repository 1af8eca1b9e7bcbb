#include "analysis/platform/pattern_match.h"

#include <algorithm>
#include <vector>

namespace krlog::analysis {

namespace {
constexpr std::string_view kMetacharacters = "\\.[]()*+?{}|^$";
// Room for the whole match and two sub-matches; nobody reads them.
constexpr std::size_t kSubMatchSlots = 3;
constexpr std::string_view kRepeaters = "*+?{";

// The pattern's "|"-separated branches, split without regard to groups or
// lists (each caller refuses a branch that such a split cuts badly).
std::vector<std::string_view> branchesOf(std::string_view pattern) {
  std::vector<std::string_view> branches;
  std::size_t start = 0;
  for (std::size_t bar; (bar = pattern.find('|', start)) != std::string_view::npos; start = bar + 1) {
    branches.push_back(pattern.substr(start, bar - start));
  }
  branches.push_back(pattern.substr(start));
  return branches;
}

bool isAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes of the list that opens at branch[at] ("["), which must hold only
// alphanumerics and rising ranges of them; `at` moves past its "]".
std::optional<ByteSet> listBytes(std::string_view branch, std::size_t& at) {
  ByteSet bytes;
  std::size_t i = at + 1;
  while (i < branch.size() && branch[i] != ']') {
    const char low = branch[i];
    char high = low;
    if (i + 2 < branch.size() && branch[i + 1] == '-') {
      high = branch[i + 2];
      i += 3;
    } else {
      i += 1;
    }
    if (!isAsciiAlphanumeric(low) || !isAsciiAlphanumeric(high) || high < low) return std::nullopt;
    for (int c = low; c <= high; ++c) bytes.set(static_cast<unsigned char>(c));
  }
  if (i == branch.size() || bytes.none()) return std::nullopt;
  at = i + 1;
  return bytes;
}

// The run of one "^"-anchored branch; nullopt when it is not one.
std::optional<std::vector<ByteSet>> branchRun(std::string_view branch) {
  if (branch.empty() || branch.front() != '^') return std::nullopt;
  std::vector<ByteSet> run;
  for (std::size_t i = 1; i < branch.size();) {
    ByteSet bytes;
    const char c = branch[i];
    if (c == '[') {
      const std::optional<ByteSet> list = listBytes(branch, i);
      if (!list) return std::nullopt;
      bytes = *list;
    } else {
      if (c == '.') {
        bytes.set().reset(0);
      } else if (c >= ' ' && c <= '~' && kMetacharacters.find(c) == std::string_view::npos) {
        bytes.set(static_cast<unsigned char>(c));
      } else {
        return std::nullopt;
      }
      ++i;
    }
    run.push_back(bytes);
  }
  return run;
}

// The literal prefix of one "^"-anchored branch; nullopt when not anchored.
std::optional<std::string> branchPrefix(std::string_view branch) {
  if (branch.empty() || branch.front() != '^') {
    return std::nullopt;
  }
  std::string prefix;
  std::size_t i = 1;
  while (i < branch.size() && kMetacharacters.find(branch[i]) == std::string_view::npos) {
    prefix.push_back(branch[i]);
    ++i;
  }
  // A repeat makes the character before it optional or variable.
  if (i < branch.size() && kRepeaters.find(branch[i]) != std::string_view::npos && !prefix.empty()) {
    prefix.pop_back();
  }
  return prefix;
}

}  // namespace

std::string literalPrefix(std::string_view pattern) {
  std::optional<std::string> common;
  for (std::string_view branch : branchesOf(pattern)) {
    const std::optional<std::string> prefix = branchPrefix(branch);
    if (!prefix) return {};
    if (!common) {
      common = *prefix;
    } else {
      const auto mismatch = std::mismatch(common->begin(), common->end(), prefix->begin(), prefix->end());
      common->erase(mismatch.first, common->end());
    }
  }
  return *common;
}

std::optional<std::vector<std::vector<ByteSet>>> anchoredRuns(std::string_view pattern) {
  std::vector<std::vector<ByteSet>> runs;
  for (std::string_view branch : branchesOf(pattern)) {
    std::optional<std::vector<ByteSet>> run = branchRun(branch);
    if (!run) return std::nullopt;
    runs.push_back(std::move(*run));
  }
  return runs;
}

CompiledPattern::CompiledPattern(const std::string& pattern)
    : prefix_(literalPrefix(pattern)), runs_(anchoredRuns(pattern)) {
  auto regex = std::make_unique<regex_t>();
  if (regcomp(regex.get(), pattern.c_str(), REG_EXTENDED) == 0) regex_.reset(regex.release());
}

std::optional<CompiledPattern> CompiledPattern::compile(const std::string& pattern) {
  CompiledPattern compiled(pattern);
  if (!compiled.compiled()) return std::nullopt;
  return compiled;
}

bool CompiledPattern::matches(const std::string& text) const {
  if (!regex_) return false;
  if (runs_) {
    return std::any_of(runs_->begin(), runs_->end(), [&text](const std::vector<ByteSet>& run) {
      if (text.size() < run.size()) return false;
      for (std::size_t i = 0; i < run.size(); ++i) {
        if (!run[i].test(static_cast<unsigned char>(text[i]))) return false;
      }
      return true;
    });
  }
  regmatch_t positions[kSubMatchSlots];
  return regexec(regex_.get(), text.c_str(), kSubMatchSlots, positions, 0) == 0;
}

int matchPattern(const std::string& text, const std::string& pattern) {
  std::optional<CompiledPattern> compiled = CompiledPattern::compile(pattern);
  if (!compiled) return kPatternDoesNotCompile;
  return compiled->matches(text) ? 0 : REG_NOMATCH;
}

std::string escapeExtendedRegex(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (kMetacharacters.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace krlog::analysis
