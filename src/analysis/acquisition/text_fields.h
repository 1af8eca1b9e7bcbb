#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace krlog::analysis {

// A token that begins with "#" is a comment and counts as missing; every text
// parser of the analyser passes its tokens through this filter.
std::optional<std::string_view> skipComment(std::optional<std::string_view> token);

// Splits `text` at `separator`; a run of separators counts as one and leading
// or trailing separators yield no empty token.
std::vector<std::string_view> splitFields(std::string_view text, char separator);

// Walks the fields of a text one at a time, as splitFields does.
class FieldCursor {
 public:
  FieldCursor(std::string_view text, char separator) : text_(text), separator_(separator) {}
  // The next field, or nothing after the last one.
  std::optional<std::string_view> next();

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
