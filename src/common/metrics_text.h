#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krlog {

// The text format of the node exporter's text-file collector, as both
// programs' metrics files write it: families of samples, each family headed
// by its HELP and TYPE lines.

// Label values come from files a card wrote: each is cut to this many bytes
// (at the start of a UTF-8 character) before it is written.
inline constexpr std::size_t kLabelValueLimit = 128;

// Appends a label value as the format writes it: backslash, double quote and
// newline escaped, and every byte that is not part of valid UTF-8 replaced by
// U+FFFD, since a reader refuses the whole file otherwise. Not cut.
void appendLabelValue(std::string& out, std::string_view value);

// Appends `name="value"` to a list of labels, after a comma unless the list
// is empty; the value cut to kLabelValueLimit bytes, then escaped. Two values
// alike in their first kLabelValueLimit bytes give the same label.
void appendLabel(std::string& labels, std::string_view name, std::string_view value);

// "# HELP name help" and "# TYPE name type".
void appendFamilyHead(std::string& out, std::string_view name, std::string_view type, std::string_view help);

// "name{labels} value", or "name value" for no labels.
void appendSample(std::string& out, std::string_view name, std::string_view labels, std::int64_t value);

}  // namespace krlog
