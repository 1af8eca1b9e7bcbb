// The scan's reading of the log summary: a window size, then any bytes as the
// summary file. Every event it lists, window after window, must carry the
// fields that a run for its number finds, and no number a run could ask for
// may be missing or listed twice.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analysis/acquisition/log_summary.h"
#include "analysis/acquisition/summary_events.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/line_pieces.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

namespace {


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the window (1 to 8 lines, or the usual size).
  if (size < 1) return 0;
  const std::size_t windowLines = data[0] % 9 == 0 ? SummaryEvents::kWindowLines : data[0] % 9;
  ++data;
  --size;
  const int fd = ::memfd_create("summary", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  const EventRequest request{"", std::nullopt, "/proc/self/fd/" + std::to_string(fd)};
  StageResult<SummaryEvents> events = SummaryEvents::open(request, windowLines);
  if (!events.ok()) __builtin_trap();  // a regular file is always read

  // Every number a line carries, as a run reads the lines.
  std::set<std::string> expected;
  auto stream = krlog::fuzz::memoryStream(data, size);
  if (!stream) {
    ::close(fd);
    return 0;
  }
  LinePieceReader reader(stream.get(), kSummaryLineBuffer);
  std::string piece;
  while (reader.next(piece)) {
    FieldCursor fields(cutAtNewline(piece), ' ');
    if (!skipComment(fields.next())) continue;
    const std::optional<std::string_view> number = skipComment(fields.next());
    if (number && number->size() >= 5) expected.emplace(*number);
  }

  std::set<std::string> listed;
  std::vector<SummaryEvent> window;
  std::vector<SummaryEvent> all;
  while (events.value().nextWindow(window)) all.insert(all.end(), window.begin(), window.end());
  for (const SummaryEvent& event : all) {
    if (!listed.insert(event.logNumber).second) __builtin_trap();
    auto again = krlog::fuzz::memoryStream(data, size);
    if (!again) break;
    LinePieceReader lines(again.get(), kSummaryLineBuffer);
    SummaryScan scan;
    while (lines.next(piece)) scanSummaryLine(piece, event.logNumber, std::nullopt, scan);
    if (!scan.found || scan.entry != event.entry) __builtin_trap();
  }
  if (listed != expected) __builtin_trap();
  ::close(fd);
  return 0;
}
