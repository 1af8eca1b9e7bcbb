#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace krlog::analysis {

// A token that begins with "#" is a comment and counts as missing; every text
// parser of the analyser passes its tokens through this filter.
inline std::optional<std::string_view> skipComment(std::optional<std::string_view> token) {
  if (token && !token->empty() && token->front() == '#') return std::nullopt;
  return token;
}

// White space as the C library's isspace knows it in the "C" locale, the
// only locale the analyser runs in.
inline bool isCLocaleSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when `a` and `b` are the same text but for the case of their ASCII
// letters (as strcasecmp compares in the "C" locale).
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Splits `text` at `separator`; a run of separators counts as one and leading
// or trailing separators yield no empty token.
std::vector<std::string_view> splitFields(std::string_view text, char separator);

// Walks the fields of a text one at a time, as splitFields does.
class FieldCursor {
 public:
  FieldCursor(std::string_view text, char separator) : text_(text), separator_(separator) {}
  // The next field, or nothing after the last one.
  std::optional<std::string_view> next() {
    while (position_ < text_.size() && text_[position_] == separator_) ++position_;
    if (position_ >= text_.size()) return std::nullopt;
    std::size_t end = text_.find(separator_, position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view field = text_.substr(position_, end - position_);
    position_ = end;
    return field;
  }

 private:
  std::string_view text_;
  char separator_;
  std::size_t position_ = 0;
};

// The field at `index` of `fields` after the comment filter, or nothing.
std::optional<std::string_view> fieldAt(const std::vector<std::string_view>& fields,
                                        std::size_t index);

// The text up to (not including) its first newline.
std::string_view cutAtNewline(std::string_view text);

// Up to `count` characters of `text` from `position` (counted from 0); what lies
// beyond the end of the text adds nothing.
std::string_view clampedSubstring(std::string_view text, std::size_t position, std::size_t count);

}  // namespace krlog::analysis
