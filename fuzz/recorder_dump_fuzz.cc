// The recorder's ".tbl"/".dat" reader, its table fed in reads of varying size, and the
// unit decoders over the dump it builds: any register contents and any
// ErrorCode must give a row or the unit's message, never a fault.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/unit_decoders.h"
#include "ecc_record/recording/dump_reader.h"
#include "ecc_record/recording/register_dump.h"

using namespace krlog::ecc_record;

namespace {

// Hands out the bytes of one stream at most `step` bytes a read.
ByteReader readerOver(std::string_view bytes, std::size_t step) {
  auto position = std::make_shared<std::size_t>(0);
  return [bytes, step, position](unsigned char* out, std::size_t size) {
    const std::size_t n = std::min({size, step, bytes.size() - *position});
    std::memcpy(out, bytes.data() + *position, n);
    *position += n;
    return n;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  // Header: unit, read step, table length (2 bytes), ErrorCode (2 bytes).
  const UnitDecoder& unit = kUnitDecoders[data[0] % kUnitDecoders.size()];
  const std::size_t step = 1 + data[1] % 97;
  const std::size_t tableSize = std::min<std::size_t>(data[2] | (data[3] << 8), size - 6);
  const std::uint32_t errorCode = data[4] | (data[5] << 8);
  std::string_view rest(reinterpret_cast<const char*>(data + 6), size - 6);

  MessageList messages;
  RecorderDump dump =
      parseDump(readerOver(rest.substr(0, tableSize), step), rest.substr(tableSize), "dump.dat", messages);
  if (dump.wordCount() > (rest.size() - tableSize) / 8) __builtin_trap();

  EccRecord record;
  const RegisterReader rd = dumpReader(dump, messages);
  Status status = unit.decode(rd, errorCode, record);
  if (!status.failed()) (void)formatEccRow(record);
  return 0;
}
