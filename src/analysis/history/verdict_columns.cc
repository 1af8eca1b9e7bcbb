#include "analysis/history/verdict_columns.h"

#include <nlohmann/json.hpp>

namespace krlog::analysis {

namespace {

using Json = nlohmann::json;

// `text` cut to the limit, at the start of a UTF-8 character so that a
// character is never split.
std::string cut(std::string_view text) {
  if (text.size() <= kColumnTextLimit) return std::string(text);
  std::size_t end = kColumnTextLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// The member `key` of `value`, when `value` is an object that has one.
const Json* member(const Json* value, const char* key) {
  if (value == nullptr || !value->is_object()) return nullptr;
  const auto found = value->find(key);
  return found != value->end() ? &*found : nullptr;
}

const std::string* textOf(const Json* value) {
  return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

std::string textOr(const Json* value, std::string_view fallback) {
  const std::string* text = textOf(value);
  return cut(text != nullptr ? std::string_view(*text) : fallback);
}

// A percent the document gives: an integer from 0 to 100.
std::optional<int> percentOf(const Json* value) {
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    return number <= 100 ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
  }
  const auto number = value->get<std::int64_t>();
  return number >= 0 && number <= 100 ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
}

// A blamed unit: its code and percent, when the entry has both.
struct Blamed {
  std::string unit;
  int percent = 0;
};

std::optional<Blamed> blamedOf(const Json* entry) {
  const std::string* unit = textOf(member(entry, "unit"));
  const std::optional<int> percent = percentOf(member(entry, "percent"));
  if (unit == nullptr || !percent) return std::nullopt;
  return Blamed{cut(*unit), *percent};
}

void readSuspects(const Json* suspects, VerdictColumns& columns) {
  const Json* units = member(suspects, "units");
  const Json* first = units != nullptr && units->is_array() && !units->empty() ? &units->front() : nullptr;
  const std::optional<Blamed> card = blamedOf(first);
  const Json* hostEntry = member(suspects, "host");
  const std::optional<Blamed> host = blamedOf(hostEntry);
  columns.hostPercent = percentOf(member(hostEntry, "percent")).value_or(0);
  const std::optional<Blamed>& top = card && (!host || card->percent >= host->percent) ? card : host;
  if (top) {
    columns.topUnit = top->unit;
    columns.topPercent = top->percent;
  }
}

}  // namespace

VerdictColumns verdictColumns(std::string_view document, const VerdictFallbacks& fallbacks) {
  VerdictColumns columns;
  columns.eventTime = cut(fallbacks.eventTime);
  columns.cardNumber = cut(fallbacks.cardNumber);
  columns.category = cut(fallbacks.category);

  // Neither an exception nor a depth that the parser cannot take comes out:
  // parse() without exceptions gives a discarded value for any bad text. The
  // parser would end the text at a NUL byte, which no document holds.
  const bool hasNul = document.find('\0') != std::string_view::npos;
  const Json parsed = hasNul ? Json(Json::value_t::discarded)
                             : Json::parse(document.begin(), document.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    columns.errorKind = "unreadableDocument";
    return columns;
  }
  const Json* root = &parsed;
  const Json* event = member(root, "event");
  const Json* card = member(root, "card");

  columns.eventTime = textOr(member(event, "time"), columns.eventTime);
  columns.cardNumber = textOr(member(card, "number"), columns.cardNumber);
  columns.serialNumber = textOr(member(card, "serialNumber"), "");
  const Json* category = member(event, "category");
  if (textOf(category) == nullptr) category = member(event, "eventName");
  columns.category = textOr(category, columns.category);
  columns.title = textOr(member(member(event, "titles"), "console"), "");
  readSuspects(member(root, "suspects"), columns);
  const Json* notes = member(root, "notes");
  if (notes != nullptr && notes->is_array()) columns.noteCount = static_cast<int>(notes->size());
  if (const Json* error = member(root, "error"); error != nullptr && error->is_object()) {
    // An error document without a kind still tells of a failed analysis.
    columns.errorKind = textOr(member(error, "kind"), "unknown");
    if (columns.errorKind.empty()) columns.errorKind = "unknown";
  }
  return columns;
}

}  // namespace krlog::analysis
