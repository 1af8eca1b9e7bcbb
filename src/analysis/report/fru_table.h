#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/core/stage_result.h"

namespace krlog::analysis {

// One row of the field-replaceable-unit table: five ":"-separated columns.
struct FruEntry {
  std::string code;          // at most 16 characters; the lookup key
  std::string reservedChar;  // at most 1 character; kept, unused
  std::string unitName;      // at most 27 characters
  std::string auxText;       // at most 25 characters, never shown
  std::string noteText;      // at most 300 characters
};

// A note text that begins with this is not shown.
inline constexpr std::string_view kHiddenNoteText = "not_disp_note";

// Column widths, in column order: the most characters each column keeps.
inline constexpr std::size_t kFruColumnWidths[] = {16, 1, 27, 25, 300};

// The table text is read in pieces of at most this many characters; a longer
// line arrives as several pieces, each taken as a line of its own.
inline constexpr std::size_t kFruPieceLength = 255;

// The rows in file order and an index from code to the first row that has it.
class FruTable {
 public:
  FruTable() = default;
  explicit FruTable(std::vector<FruEntry> rows);

  std::size_t size() const { return rows_.size(); }
  const FruEntry& operator[](std::size_t index) const { return rows_[index]; }
  const std::vector<FruEntry>& rows() const { return rows_; }

  // The first row, in file order, whose code equals `code` in its first 16
  // characters (exact, case-sensitive); none when no row has it.
  std::optional<std::size_t> findFruEntry(std::string_view code) const;

 private:
  std::vector<FruEntry> rows_;
  std::unordered_map<std::string, std::size_t> firstRowByCode_;
};

// Splits one piece of the table text into its row, or none when the piece is
// a comment, begins with white space or is empty. The piece's last character
// stands for its newline and is dropped, whatever it is.
std::optional<FruEntry> parseFruLine(std::string_view piece);

// Parses the whole text the reader program printed: pieces as the line reader
// delivers them, every accepted piece a row.
FruTable parseFruText(std::string_view text);

// Loads the FRU table at `path` through the reader program. A table that
// cannot be read (file not readable, reader not started, no row) is a
// fruTableOpen failure filed under `logNumber`.
StageResult<FruTable> loadFruTable(const std::string& path, std::string_view logNumber);

}  // namespace krlog::analysis
