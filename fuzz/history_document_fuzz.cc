// The stored document's way through the history: any bytes as the
// analyser's document, read into a verdict's columns, stored twice for one
// event (so that one verdict is superseded) in an in-memory database, read
// back and written in every form of the history. The document must come
// back byte for byte, and no line written may hold a control character (a
// newline ends a line) or a byte that is not UTF-8. The history's metrics
// must be well-formed text of the collector's format, each series once.
//
// Input: the document; its first bytes serve as the summary's event time,
// card number and the archive's category, the texts a scan falls back on.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/history/history_lines.h"
#include "analysis/history/verdict_columns.h"
#include "analysis/history/verdict_metrics.h"
#include "analysis/history/verdict_store.h"
#include "common/metrics_text.h"

using namespace krlog::analysis;

namespace {

// Whether `text` is UTF-8 with no control character but the newline
// (C0, DEL and U+0080 to U+009F).
bool printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t least = 0;
    if (byte >= 0xc2 && byte <= 0xdf) {
      length = 2, point = byte & 0x1fu, least = 0x80;
    } else if (byte >= 0xe0 && byte <= 0xef) {
      length = 3, point = byte & 0x0fu, least = 0x800;
    } else if (byte >= 0xf0 && byte <= 0xf4) {
      length = 4, point = byte & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      point = (point << 6) | (next & 0x3fu);
    }
    if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff) || point <= 0x9f) return false;
    i += length;
  }
  return true;
}

// Whether `text` holds only comment lines and samples "name{labels} value",
// each label value a quoted text whose backslashes escape a backslash, a
// quote or an n, and no series twice.
bool wellFormedMetrics(std::string_view text) {
  std::set<std::string_view> series;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) continue;
    std::size_t at = 0;
    while (at < line.size() && (line[at] == '_' || (line[at] >= 'a' && line[at] <= 'z'))) ++at;
    if (at == 0) return false;
    if (at < line.size() && line[at] == '{') {
      for (++at; at < line.size() && line[at] != '}';) {
        while (at < line.size() && (line[at] == '_' || (line[at] >= 'a' && line[at] <= 'z'))) ++at;
        if (line.substr(at, 2) != "=\"") return false;
        std::size_t length = 0;
        for (at += 2; at < line.size() && line[at] != '"'; ++at, ++length) {
          if (line[at] != '\\') continue;
          if (++at == line.size() || std::string_view("\\\"n").find(line[at]) == std::string_view::npos) return false;
        }
        if (at == line.size() || length > 3 * krlog::kLabelValueLimit) return false;
        ++at;
        if (at < line.size() && line[at] == ',') ++at;
      }
      if (at == line.size()) return false;
      ++at;
    }
    if (!series.insert(line.substr(0, at)).second) return false;
    if (line.substr(at, 1) != " " || at + 1 == line.size()) return false;
    for (++at; at < line.size(); ++at) {
      if (!(line[at] == '-' || (line[at] >= '0' && line[at] <= '9'))) return false;
    }
  }
  return true;
}

std::string_view piece(std::string_view text, std::size_t start, std::size_t length) {
  return start < text.size() ? text.substr(start, length) : std::string_view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);
  const VerdictFallbacks fallbacks = {std::string(piece(document, 0, 15)), std::string(piece(document, 15, 2)),
                                      std::string(piece(document, 17, 8))};
  const VerdictColumns columns = verdictColumns(document, fallbacks);
  for (const std::string* text : {&columns.eventTime, &columns.cardNumber, &columns.serialNumber, &columns.category,
                                  &columns.title, &columns.topUnit, &columns.errorKind}) {
    if (text->size() > kColumnTextLimit) __builtin_trap();
  }

  krlog::Result<SqliteDatabase, std::string> memory =
      SqliteDatabase::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (!memory.ok()) __builtin_trap();
  krlog::Result<VerdictStore, std::string> opened = VerdictStore::openForTesting(std::move(memory.value()));
  if (!opened.ok()) __builtin_trap();
  VerdictStore& store = opened.value();

  EventInputs inputs = {"/var/opt/orv/kr3/kdm/log", std::string(piece(document, 0, 5)), document, document,
                        static_cast<std::int64_t>(size), std::nullopt};
  const TableDigests tables = {std::string(64, '0'), std::string(64, 'f')};
  if (!store.store(inputs, tables, 1, columns, "{}").ok()) __builtin_trap();
  inputs.summaryLine += "\n";
  if (!store.store(inputs, tables, 2, columns, document).ok()) __builtin_trap();
  krlog::Result<bool, std::string> held = store.holdsCurrent(inputs);
  if (!held.ok() || !held.value()) __builtin_trap();

  krlog::Result<std::vector<Verdict>, std::string> found = store.history({.includeSuperseded = true});
  if (!found.ok() || found.value().size() != 2) __builtin_trap();
  const std::vector<Verdict>& verdicts = found.value();
  if (!verdicts[0].current || verdicts[1].current) __builtin_trap();
  if (verdicts[0].document != document || verdicts[0].inputs.summaryLine != inputs.summaryLine) __builtin_trap();
  if (verdicts[0].columns.title != columns.title || verdicts[0].columns.errorKind != columns.errorKind) {
    __builtin_trap();
  }

  for (const std::string& text : {historyText(verdicts), historySummaryText(verdicts), historyJson(verdicts),
                                  historySummaryJson(verdicts)}) {
    if (!printable(text)) __builtin_trap();
  }

  krlog::Result<std::vector<VerdictTally>, std::string> tallies = store.tallyCurrent(inputs.logFolder);
  krlog::Result<std::vector<Verdict>, std::string> blames = store.newestBlames(inputs.logFolder);
  if (!tallies.ok() || !blames.ok()) __builtin_trap();
  const std::string metrics =
      verdictMetrics({tallies.value(), blames.value(), ScanRecord{1, 2, 1, 0, true}, 3});
  if (!wellFormedMetrics(metrics)) __builtin_trap();
  return 0;
}
