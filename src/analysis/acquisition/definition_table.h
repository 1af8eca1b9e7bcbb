#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "analysis/core/definition_entry.h"
#include "analysis/core/stage_result.h"

namespace krlog::analysis {

// Maximum lengths kept of a definition's name and description.
inline constexpr std::size_t kBitNameLength = 20;
inline constexpr std::size_t kDescriptionLength = 150;
// Entries of a full-size table: room for them, and for their texts, is made
// before a table is loaded, so that one of that size is never moved while it
// grows.
inline constexpr std::size_t kDefinitionCapacity = 262144;
// Line buffer of the table text: longer lines arrive in pieces.
inline constexpr std::size_t kDefinitionLineBuffer = 1000;

// Decimal field: leading white space and a sign allowed; the low 8 bits of the
// value are kept. A field without digits gives 0.
std::uint8_t decimalLow8(std::string_view field);
// Hexadecimal field: leading white space, a sign and "0x" allowed; conversion
// stops at the first non-hex character; the low 32 bits are kept. No digits: 0.
std::uint32_t hexadecimal32(std::string_view field);

// Parses one piece of the table text ("@"-separated). Returns false for a
// comment line or a line that lacks one of the nine fields. The entry's texts
// refer into `piece`.
bool parseDefinitionLine(std::string_view piece, DefinitionEntry& entry);

// Appends every accepted line of `stream` to `table`, in order.
void readDefinitionTable(std::FILE* stream, DefinitionTable& table);

// Loads the error-bit definitions at `path` through the reader program. Fails
// with MessageKind::programFileOpen, filed under the first argument as typed,
// when the table cannot be read or yields no line.
StageResult<DefinitionTable> loadDefinitions(const std::string& path, const std::string& logArgument);

}  // namespace krlog::analysis
