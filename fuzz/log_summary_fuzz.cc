// The analyser's log summary: every piece of the file goes through the line
// scanner, which must hold any bytes; the found entry's time is then cut to
// the "YYMMDD,hh:mm:ss" text the report prints.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/acquisition/log_summary.h"
#include "analysis/platform/line_pieces.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the log number's length; those bytes are the log
  // number as typed on the command line.
  const std::size_t numberLength = std::min<std::size_t>(data[0] % 8, size - 1);
  const std::string typed(reinterpret_cast<const char*>(data + 1), numberLength);
  const std::string logNumber = normaliseLogNumber(typed);
  const std::optional<std::string> logDirectory =
      (data[0] & 0x80) ? std::optional<std::string>("/var/opt/orv/kr3/log") : std::nullopt;

  auto stream = krlog::fuzz::memoryStream(data + 1 + numberLength, size - 1 - numberLength);
  if (!stream) return 0;
  LinePieceReader reader(stream.get(), kSummaryLineBuffer);
  SummaryScan scan;
  std::string piece;
  while (reader.next(piece)) {
    if (piece.size() >= kSummaryLineBuffer) __builtin_trap();  // a piece never outgrows the buffer
    scanSummaryLine(piece, logNumber, logDirectory, scan);
  }
  if (scan.found) (void)summaryTimeText(scan.entry.eventTime);
  return 0;
}
