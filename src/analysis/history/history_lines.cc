#include "analysis/history/history_lines.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace krlog::analysis {

namespace {

using Json = nlohmann::ordered_json;

// The length of the UTF-8 character at the start of `text` and its code
// point, or 0 when the bytes there are not one (a stray continuation byte,
// an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::pair<std::size_t, std::uint32_t> utf8Character(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  std::uint32_t least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, point = lead & 0x1fu, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, point = lead & 0x0fu, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, point = lead & 0x07u, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return {0, 0};
    point = (point << 6) | (byte(i) & 0x3fu);
  }
  if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return {0, 0};
  return {length, point};
}

bool isControl(std::uint32_t point) { return point < 0x20 || (point >= 0x7f && point <= 0x9f); }

// A stored text made safe for one line of a terminal.
std::string clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
      out.push_back(isControl(lead) ? '?' : static_cast<char>(lead));
      text.remove_prefix(1);
      continue;
    }
    const auto [length, point] = utf8Character(text);
    if (length == 0 || isControl(point)) {
      out.push_back('?');
      text.remove_prefix(length == 0 ? 1 : length);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::string cleanOrDash(std::string_view text) { return text.empty() ? "-" : clean(text); }

std::string counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Deeper than any document of the analyser's, and shallow enough for the
// library's writer, which recurses once a level.
constexpr int kDocumentDepthLimit = 256;

// Whether the arrays and objects of JSON text nest no deeper than the limit;
// brackets inside strings do not count.
bool shallow(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDocumentDepthLimit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The stored document as data: null for a text that is not JSON or nests
// too deep to be written again.
Json documentOf(const Verdict& verdict) {
  // The parser would end the text at a NUL byte, which no document holds.
  if (verdict.document.find('\0') != std::string::npos || !shallow(verdict.document)) return nullptr;
  Json document = Json::parse(verdict.document.begin(), verdict.document.end(), nullptr, false);
  if (document.is_discarded()) return nullptr;
  return document;
}

// JSON text as the library writes it (a byte that is not UTF-8 as U+FFFD),
// with DEL and the C1 controls escaped too, which the library writes as they
// are: no byte of the output can then act on a terminal. Both occur only
// inside strings, where an escape means the same character.
std::string jsonText(const Json& value) {
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0x7f) {
      out += "\\u007f";
    } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out.push_back(kHex[next >> 4]);
      out.push_back(kHex[next & 0xf]);
      ++i;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  out.push_back('\n');
  return out;
}

// Card numbers of digits in their numeric order ("2" before "10"), then any
// other as text.
bool cardBefore(const std::string& a, const std::string& b) {
  const auto digits = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (digits(a) != digits(b)) return digits(a);
  if (digits(a)) {
    const std::string_view x = std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size()));
    const std::string_view y = std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size()));
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
  }
  return a < b;
}

struct CardKey {
  std::string card;
  std::string serial;
  bool operator<(const CardKey& other) const {
    if (card != other.card) return cardBefore(card, other.card);
    return serial < other.serial;
  }
};

struct CardCount {
  int events = 0;
  int failed = 0;
  std::map<std::string, int> categories;  // of the results
  const Verdict* latest = nullptr;
};

bool newer(const Verdict& a, const Verdict& b) {
  if (a.columns.eventTime != b.columns.eventTime) return a.columns.eventTime > b.columns.eventTime;
  return a.id > b.id;
}

std::map<CardKey, CardCount> countByCard(std::span<const Verdict> verdicts) {
  std::map<CardKey, CardCount> counts;
  for (const Verdict& verdict : verdicts) {
    if (!verdict.current) continue;
    CardCount& count = counts[{verdict.columns.cardNumber, verdict.columns.serialNumber}];
    ++count.events;
    if (verdict.columns.errorKind.empty()) {
      ++count.categories[verdict.columns.category];
    } else {
      ++count.failed;
    }
    if (count.latest == nullptr || newer(verdict, *count.latest)) count.latest = &verdict;
  }
  return counts;
}

// The categories by count, most first, then by name.
std::vector<std::pair<std::string, int>> byCount(const std::map<std::string, int>& categories) {
  std::vector<std::pair<std::string, int>> sorted(categories.begin(), categories.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return sorted;
}

}  // namespace

std::string historyLine(const Verdict& verdict) {
  const VerdictColumns& columns = verdict.columns;
  std::string line = clean(columns.eventTime) + "  " + clean(verdict.inputs.logNumber) + "  KR" +
                     clean(columns.cardNumber) + "  " + cleanOrDash(columns.serialNumber) + "  " +
                     cleanOrDash(columns.title);
  if (columns.errorKind.empty()) {
    line += "  ";
    line += columns.topUnit.empty() ? "-" : clean(columns.topUnit) + " " + std::to_string(columns.topPercent) + "%";
    line += "  host " + std::to_string(columns.hostPercent) + "%";
    line += "  " + counted(columns.noteCount, "note", "notes");
  } else {
    line += "  failed: " + clean(columns.errorKind);
  }
  if (!verdict.current) line += "  (superseded)";
  return line;
}

std::string scanLine(std::string_view logNumber, const VerdictColumns& columns) {
  std::string line = clean(logNumber) + "  " + cleanOrDash(columns.category) + "  ";
  if (!columns.errorKind.empty()) return line + "failed: " + clean(columns.errorKind);
  if (columns.topUnit.empty()) return line + "-";
  return line + clean(columns.topUnit) + " " + std::to_string(columns.topPercent) + "%";
}

std::string historyText(std::span<const Verdict> verdicts) {
  std::string text;
  for (const Verdict& verdict : verdicts) text += historyLine(verdict) + "\n";
  return text;
}

std::string historyJson(std::span<const Verdict> verdicts) {
  Json documents = Json::array();
  for (const Verdict& verdict : verdicts) documents.push_back(documentOf(verdict));
  return jsonText(documents);
}

std::string historySummaryText(std::span<const Verdict> verdicts) {
  std::string text;
  for (const auto& [key, count] : countByCard(verdicts)) {
    text += "KR" + clean(key.card) + "  " + cleanOrDash(key.serial) + ": " + counted(count.events, "event", "events");
    if (!count.categories.empty()) {
      text += " (";
      bool first = true;
      for (const auto& [category, n] : byCount(count.categories)) {
        if (!first) text += ", ";
        first = false;
        text += cleanOrDash(category) + " " + std::to_string(n);
      }
      text += ")";
    }
    text += ", " + std::to_string(count.failed) + " failed\n";
    text += "  latest: " + historyLine(*count.latest) + "\n";
  }
  return text;
}

std::string historySummaryJson(std::span<const Verdict> verdicts) {
  Json cards = Json::array();
  for (const auto& [key, count] : countByCard(verdicts)) {
    Json categories = Json::object();
    for (const auto& [category, n] : byCount(count.categories)) categories[category] = n;
    cards.push_back({{"card", key.card},
                     {"serialNumber", key.serial},
                     {"events", count.events},
                     {"categories", std::move(categories)},
                     {"failed", count.failed},
                     {"latest", documentOf(*count.latest)}});
  }
  return jsonText(cards);
}

}  // namespace krlog::analysis
