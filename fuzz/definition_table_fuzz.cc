// The error-bit definition table as the reader program prints it: "@"-separated
// lines of nine fields, read in pieces of the line buffer's size.

#include <cstddef>
#include <cstdint>

#include "analysis/acquisition/definition_table.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = krlog::fuzz::memoryStream(data, size);
  if (!stream) return 0;
  DefinitionTable table;
  readDefinitionTable(stream.get(), table);
  // Names and descriptions are cut to their stored lengths.
  for (std::size_t index = 0; index < table.size(); ++index) {
    const DefinitionEntry entry = table[index];
    if (entry.bitName.size() > kBitNameLength || entry.description.size() > kDescriptionLength) {
      __builtin_trap();
    }
  }
  return 0;
}
