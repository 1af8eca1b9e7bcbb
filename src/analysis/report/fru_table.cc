/*
 * Turns the table text printed by the reader program into rows that can be looked up by fault
 * code. The loader first proves the file readable, then collects the program's output, cuts it
 * into pieces, splits each piece into columns and builds the table from the accepted rows. Codes
 * are cut to the first column's width both when stored and when looked up, so the two sides must
 * keep using the same width.
 */
#include "analysis/report/fru_table.h"

#include <cstdio>
#include <utility>

#include "analysis/core/text_fields.h"
#include "analysis/platform/reader_command.h"
#include "analysis/platform/regular_file.h"
#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kFruColumnCount = std::size(kFruColumnWidths);

std::string* columnOf(FruEntry& entry, std::size_t index) {
  switch (index) {
    case 0: return &entry.code;
    case 1: return &entry.reservedChar;
    case 2: return &entry.unitName;
    case 3: return &entry.auxText;
    case 4: return &entry.noteText;
    default: return nullptr;
  }
}

std::string readAll(std::FILE* stream) {
  std::string text;
  char buffer[8192];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  return text;
}

}  // namespace

// The index is built from rows_, as the parameter has been moved from. try_emplace leaves an
// existing key alone, so among rows with equal codes the first one stays the one found.
FruTable::FruTable(std::vector<FruEntry> rows) : rows_(std::move(rows)) {
  firstRowByCode_.reserve(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) firstRowByCode_.try_emplace(rows_[row].code, row);
}

std::optional<std::size_t> FruTable::findFruEntry(std::string_view code) const {
  code = code.substr(0, kFruColumnWidths[0]);
  const auto found = firstRowByCode_.find(std::string(code));
  if (found == firstRowByCode_.end()) return std::nullopt;
  return found->second;
}

std::optional<FruEntry> parseFruLine(std::string_view piece) {
  // The piece is a C string: it ends at its first NUL.
  piece = piece.substr(0, piece.find('\0'));
  // This test must come before remove_suffix, which is undefined on an empty view.
  if (piece.empty() || piece.front() == '#' || isCLocaleSpace(piece.front())) return std::nullopt;
  piece.remove_suffix(1);

  // Each ":" ends a column; what follows the fifth column's end is ignored.
  FruEntry entry;
  std::size_t start = 0;
  for (std::size_t column = 0; column < kFruColumnCount; ++column) {
    const std::size_t colon = piece.find(':', start);
    // Without a further colon the cell takes the rest of the piece and later columns stay empty:
    // "fruKR:x:Card" leaves auxText and noteText empty.
    const std::string_view cell = piece.substr(start, colon == std::string_view::npos ? colon : colon - start);
    columnOf(entry, column)->assign(cell.substr(0, kFruColumnWidths[column]));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return entry;
}

FruTable parseFruText(std::string_view text) {
  std::vector<FruEntry> rows;
  while (!text.empty()) {
    std::size_t length = text.find('\n');
    length = length == std::string_view::npos ? text.size() : length + 1;
    // A line of 600 characters, newline included, becomes pieces of 255, 255 and 90, each starting
    // again at the code column.
    if (length > kFruPieceLength) length = kFruPieceLength;
    if (auto entry = parseFruLine(text.substr(0, length))) rows.push_back(std::move(*entry));
    text.remove_prefix(length);
  }
  return FruTable(std::move(rows));
}

StageResult<FruTable> loadFruTable(const std::string& path, std::string_view logNumber) {
  const RunMessage openFailure{MessageKind::fruTableOpen, std::string(logNumber), ""};
  // The file is opened only to prove that it is there and readable; its
  // content is read through the reader program, which checks its seal.
  UniqueFd file = openRegularFile(path);
  if (!file.valid()) return openFailure;
  ReaderPipe pipe(readerArguments(path));
  file.reset();
  if (!pipe) return openFailure;
  FruTable table = parseFruText(readAll(pipe.get()));
  pipe.close();
  // Output holding only comments or blank lines gives no row and counts as a failed load.
  if (table.size() == 0) return openFailure;
  return table;
}

}  // namespace krlog::analysis
