#include "analysis/acquisition/definition_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <new>

#include <sys/stat.h>

#include "analysis/platform/line_pieces.h"
#include "analysis/platform/reader_command.h"
#include "analysis/platform/regular_file.h"
#include "analysis/platform/unique_handles.h"
#include "common/number_scan.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kFieldCount = 9;

}  // namespace

std::uint8_t decimalLow8(std::string_view field) {
  return scanLowBits<std::uint8_t>(field, NumberBase::decimal).value;
}

std::uint32_t hexadecimal32(std::string_view field) {
  return scanLowBits<std::uint32_t>(field, NumberBase::hexadecimal).value;
}

bool parseDefinitionLine(std::string_view piece, DefinitionEntry& entry) {
  // Where each field starts and ends, as FieldCursor cuts them: a run of "@"
  // separates two fields, and a field that begins with "#" is a comment.
  const char* starts[kFieldCount];
  const char* ends[kFieldCount];
  const char* const end = piece.data() + piece.size();
  const char* at = piece.data();
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    while (at != end && *at == '@') ++at;
    if (at == end || *at == '#') return false;
    starts[field] = at;
    // The description, much the longest field, is searched; the others are
    // short enough to be walked.
    const void* separator = field + 1 < kFieldCount ? std::find(at, end, '@')
                                                    : std::memchr(at, '@', static_cast<std::size_t>(end - at));
    at = separator != nullptr ? static_cast<const char*>(separator) : end;
    ends[field] = at;
  }
  const auto taken = [&starts, &ends](std::size_t field) {
    return std::string_view(starts[field], static_cast<std::size_t>(ends[field] - starts[field]));
  };
  entry.bitName = taken(1).substr(0, kBitNameLength);
  entry.caseNumber = decimalLow8(taken(2));
  entry.upperAddress = hexadecimal32(taken(3));
  entry.upperBit = decimalLow8(taken(4));
  entry.address = hexadecimal32(taken(5));
  entry.bit = decimalLow8(taken(6));
  entry.description = taken(8).substr(0, kDescriptionLength);
  return true;
}

void readDefinitionTable(std::FILE* stream, DefinitionTable& table) {
  LinePieceReader reader(stream, kDefinitionLineBuffer);
  std::string_view piece;
  std::string spill;
  DefinitionEntry entry;
  while (reader.next(piece, spill)) {
    if (parseDefinitionLine(piece, entry)) table.push_back(entry);
  }
}

StageResult<DefinitionTable> loadDefinitions(const std::string& path, const std::string& logArgument) {
  const RunMessage unreadable{MessageKind::programFileOpen, logArgument, ""};
  DefinitionTable definitions;
  UniqueFd proof = openRegularFile(path);
  if (!proof.valid()) return unreadable;
  // The printed table is no longer than the sealed file, and its texts are
  // part of it: room for them is made once, up to a full-size table's.
  struct stat file {};
  const std::size_t textRoom = fstat(proof.get(), &file) == 0 ? static_cast<std::size_t>(file.st_size) : 0;
  definitions.reserve(kDefinitionCapacity,
                      std::min(textRoom, kDefinitionCapacity * (kBitNameLength + kDescriptionLength)));
  ReaderPipe reader(readerArguments(path));
  if (!reader) return unreadable;
  proof.reset();

  readDefinitionTable(reader.get(), definitions);
  reader.close();
  if (definitions.empty()) return unreadable;
  return definitions;
}

}  // namespace krlog::analysis
