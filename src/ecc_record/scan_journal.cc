/*
 * Turns a ScanJournal into the text of the journal file and back. The parser consumes the lines in
 * the fixed order the formatter writes them, each step shortening the same view, until only the
 * appended text remains. Its size must then equal the stated length, which is how a cut or
 * extended file is recognised.
 */
#include "ecc_record/scan_journal.h"

#include <charconv>

namespace krlog::ecc_record {
namespace {

constexpr std::string_view kFirstLine = "krlog-ecc-scan 1\n";
constexpr std::uint64_t kLargestOffset = std::uint64_t{1} << 62;

// Takes "KEY VALUE\n" off the front of `rest`.
std::optional<std::string_view> takeLine(std::string_view& rest, std::string_view key) {
  // The size test keeps the index of the separating space within the view.
  if (!rest.starts_with(key) || rest.size() <= key.size() || rest[key.size()] != ' ') return std::nullopt;
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view value = rest.substr(key.size() + 1, end - key.size() - 1);
  rest.remove_prefix(end + 1);
  return value;
}

// Both names are later opened relative to a folder, so a slash or a dot entry could lead
// elsewhere, and a NUL would cut the name short in the system call. The explicit length 2 keeps
// that NUL in the searched set.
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
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Parsing must stop at the very end: "1x" yields 1 but leaves the x, so it is refused.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

}  // namespace

std::string formatScanJournal(const ScanJournal& journal) {
  std::string content(kFirstLine);
  content += "event " + journal.eventName + "\n";
  content += "csv " + journal.csvName + "\n";
  content += "offset " + std::to_string(journal.offset) + "\n";
  content += "length " + std::to_string(journal.text.size()) + "\n";
  content += journal.text;
  return content;
}

std::optional<ScanJournal> parseScanJournal(std::string_view content) {
  if (content.size() > kScanJournalCapacity || !content.starts_with(kFirstLine)) return std::nullopt;
  std::string_view rest = content.substr(kFirstLine.size());
  const std::optional<std::string_view> event = takeLine(rest, "event");
  const std::optional<std::string_view> csv = takeLine(rest, "csv");
  if (!event || !csv || !isEntryName(*event) || !isEntryName(*csv)) return std::nullopt;
  const std::optional<std::uint64_t> offset = takeNumber(rest, "offset");
  const std::optional<std::uint64_t> length = takeNumber(rest, "length");
  // A zero length is refused because a journal always describes bytes to append.
  if (!offset || !length || *offset > kLargestOffset || *length == 0 || *length != rest.size()) return std::nullopt;
  return ScanJournal{std::string(*event), std::string(*csv), *offset, std::string(rest)};
}

}  // namespace krlog::ecc_record
