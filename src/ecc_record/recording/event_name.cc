#include "ecc_record/recording/event_name.h"

#include <algorithm>
#include <array>

#include "ecc_record/decoding/text_format.h"

namespace krlog::ecc_record {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A hexadecimal number as the C library scans one: blanks, a sign, an
// optional "0x", then digits. A value past 32 bits reads as all ones.
std::uint32_t scanHex(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x' && hexDigit(text[at + 2]) >= 0) {
    at += 2;
  }
  std::uint64_t value = 0;
  for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
    value = value * 16 + static_cast<unsigned>(hexDigit(text[at]));
    if (value > 0xFFFFFFFFu) value = 0x100000000u;  // saturate; stays past 32 bits
  }
  if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  const auto result = static_cast<std::uint32_t>(value);
  return negative ? 0u - result : result;
}

}  // namespace

EventName splitEventName(std::string_view name) {
  EventName event;
  const std::array<std::string*, 5> tokens{&event.cardId, &event.eventStamp, &event.logNumber, &event.eventKind,
                                           &event.unitCode};
  for (std::string* token : tokens) {
    const std::size_t end = name.find('_');
    const std::string_view run = name.substr(0, end);
    if (run.empty()) return event;
    *token = run;
    if (end == std::string_view::npos) return event;
    name.remove_prefix(end + 1);
  }
  event.errorCode = scanHex(name);
  return event;
}

Status checkEventFolderName(std::string_view name) {
  const bool hasControlByte = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && !hasControlByte) {
    return Status::success();
  }
  return Status::error("Error: invalid error log name(" + oneLineText(name) + ")\n");
}

}  // namespace krlog::ecc_record
