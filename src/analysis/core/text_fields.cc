/*
 * Cuts text into views without copying, so the results are valid only as long as the caller's
 * text.
 */
#include "analysis/core/text_fields.h"

namespace krlog::analysis {

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  FieldCursor cursor(text, separator);
  while (std::optional<std::string_view> field = cursor.next()) fields.push_back(*field);
  return fields;
}

std::optional<std::string_view> fieldAt(const std::vector<std::string_view>& fields,
                                        std::size_t index) {
  // Comment tokens keep their index; they are filtered on access, not removed by splitFields.
  if (index >= fields.size()) return std::nullopt;
  return skipComment(fields[index]);
}

std::string_view cutAtNewline(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

std::string_view clampedSubstring(std::string_view text, std::size_t position, std::size_t count) {
  // substr throws when the position lies beyond the end, hence the check first.
  if (position >= text.size()) return {};
  return text.substr(position, count);
}

}  // namespace krlog::analysis
