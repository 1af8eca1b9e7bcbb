/*
 * Turns the record of a pending append into checked text and back. Writing builds the body first,
 * because the check line in front of it is a CRC over that body. Reading goes the other way: first
 * line, check, then the fields in their fixed order. The helpers that take a line shorten one
 * shared view, so what is left after the length line is the text itself. A refusal at any step
 * gives nothing and no reason.
 */
#include "ecc_record/scan/scan_journal.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace krlog::ecc_record {
namespace {

constexpr std::string_view kFirstLine = "krlog-ecc-scan 2\n";
constexpr std::string_view kFirstLineUnchecked = "krlog-ecc-scan 1\n";
constexpr std::string_view kCheckKey = "check ";
constexpr std::size_t kCheckDigits = 8;
// 2^62 leaves room to add a text's length without overflowing a signed 64-bit file position.
constexpr std::uint64_t kLargestOffset = std::uint64_t{1} << 62;

// Entry n is what eight single-bit steps make of byte n, low bit first, so that crc32Of can take a
// whole byte at a time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::string checkLine(std::string_view body) {
  char digits[kCheckDigits + 1];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(crc32Of(body)));
  return std::string(kCheckKey) + digits + "\n";
}

// Takes "KEY VALUE\n" off the front of `rest`.
std::optional<std::string_view> takeLine(std::string_view& rest, std::string_view key) {
  // The space must follow the key at once, so a longer word that begins with the key does not
  // match.
  if (!rest.starts_with(key) || rest.size() <= key.size() || rest[key.size()] != ' ') return std::nullopt;
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = rest.substr(key.size() + 1, end - key.size() - 1);
  rest.remove_prefix(end + 1);
  return value;
}

// The NUL is searched for too, which is why the set of forbidden characters is given with its
// length.
bool isEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<std::uint64_t> takeNumber(std::string_view& rest, std::string_view key) {
  const std::optional<std::string_view> text = takeLine(rest, key);
  // Only the form the scan writes: no leading zeros, so that a journal read
  // back and written again is the same file.
  if (!text || text->empty() || text->size() > 19 || (text->size() > 1 && text->front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // Nineteen digits stay below 2^64, so the value cannot overflow. from_chars refuses "-1"
  // outright and stops early in "1x", which the comparison with the end catches.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The event, CSV, offset and length lines and the text.
std::optional<ScanJournal> parseBody(std::string_view rest) {
  const std::optional<std::string_view> event = takeLine(rest, "event");
  const std::optional<std::string_view> csv = takeLine(rest, "csv");
  if (!event || !csv || !isEntryName(*event) || !isEntryName(*csv)) return std::nullopt;
  const std::optional<std::uint64_t> offset = takeNumber(rest, "offset");
  const std::optional<std::uint64_t> length = takeNumber(rest, "length");
  // The length must equal all that is left. In a journal of the first form, this is what notices a
  // text cut short or added to.
  if (!offset || !length || *offset > kLargestOffset || *length == 0 || *length != rest.size()) return std::nullopt;
  return ScanJournal{std::string(*event), std::string(*csv), *offset, std::string(rest)};
}

}  // namespace

std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string formatScanJournal(const ScanJournal& journal) {
  std::string body = "event " + journal.eventName + "\n";
  body += "csv " + journal.csvName + "\n";
  body += "offset " + std::to_string(journal.offset) + "\n";
  body += "length " + std::to_string(journal.text.size()) + "\n";
  body += journal.text;
  return std::string(kFirstLine) + checkLine(body) + body;
}

std::optional<ScanJournal> parseScanJournal(std::string_view content) {
  if (content.size() > kScanJournalCapacity) return std::nullopt;
  if (content.starts_with(kFirstLineUnchecked)) return parseBody(content.substr(kFirstLineUnchecked.size()));
  if (!content.starts_with(kFirstLine)) return std::nullopt;
  content.remove_prefix(kFirstLine.size());
  const std::size_t checkLength = kCheckKey.size() + kCheckDigits + 1;
  if (content.size() < checkLength) return std::nullopt;
  const std::string_view body = content.substr(checkLength);
  // The line is made again and compared as text, so lower-case digits are refused even when their
  // value is right.
  if (content.substr(0, checkLength) != checkLine(body)) return std::nullopt;
  return parseBody(body);
}

}  // namespace krlog::ecc_record
