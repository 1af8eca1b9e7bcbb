// INFO.txt as the analyser reads it: the board name, serial numbers and bus id.

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/platform/line_pieces.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = krlog::fuzz::memoryStream(data, size);
  if (!stream) return 0;
  LinePieceReader reader(stream.get(), kInfoLineBuffer);
  CardInfo info;
  std::string piece;
  while (reader.next(piece)) applyInfoLine(piece, info);
  finishCardInfo(info);
  return 0;
}
