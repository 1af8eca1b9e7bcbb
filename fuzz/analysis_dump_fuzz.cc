// The analyser's register dump walk over a ".tbl"/".dat" pair: the table
// gives blocks (start address, byte length), the data their registers. Any
// count or length must be survived without reading past either stream.

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/acquisition/register_dump.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the EIF flag and where the table ends and the data begins.
  const bool eifDump = data[0] & 1;
  const std::size_t tableSize = std::min<std::size_t>(data[1] * 4u + (data[0] >> 1) % 4, size - 2);
  const std::uint8_t* table = data + 2;
  auto tableStream = krlog::fuzz::memoryStream(table, tableSize);
  auto dataStream = krlog::fuzz::memoryStream(table + tableSize, size - 2 - tableSize);
  if (!tableStream || !dataStream) return 0;
  ErrorBitCollector bits;
  std::array<EifRegister, 4> eif{};
  walkRegisterDump(tableStream.get(), dataStream.get(), eifDump, bits, eif);
  // No more distinct bits than the data holds set bits.
  if (bits.size() > (size - 2 - tableSize) / 8 * 64) __builtin_trap();
  return 0;
}
