// INFO.txt as the recorder reads it, whole and in chunks: both readings must
// agree, since the chunked one only carries a piece over between chunks.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecc_record/recording/card_ids.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);

  CardIds whole;
  Status wholeStatus = parseCardIds(content, whole);

  CardIdsParser parser;
  for (std::size_t at = 0; at < content.size(); at += chunk) parser.feed(content.substr(at, chunk));
  CardIds chunked;
  Status chunkedStatus = parser.finish(chunked);

  if (wholeStatus.failed() != chunkedStatus.failed()) __builtin_trap();
  if (!wholeStatus.failed() &&
      (whole.boardName != chunked.boardName || whole.boardSerial != chunked.boardSerial ||
       whole.chipSerial != chunked.chipSerial)) {
    __builtin_trap();
  }
  return 0;
}
