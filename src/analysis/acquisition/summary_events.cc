#include "analysis/acquisition/summary_events.h"

#include <unordered_map>

#include "analysis/acquisition/log_summary.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/line_pieces.h"
#include "analysis/platform/regular_file.h"

namespace krlog::analysis {

namespace {

// The number a piece of the summary carries, when a run can ask for it.
std::optional<std::string_view> eventNumber(std::string_view piece) {
  FieldCursor fields(cutAtNewline(piece), ' ');
  if (!skipComment(fields.next())) return std::nullopt;
  std::optional<std::string_view> number = skipComment(fields.next());
  if (!number || number->size() < 5) return std::nullopt;
  return number;
}

// Calls `take(index, number, piece)` for each piece that carries a number,
// from the start of the file, until it returns false or the file ends.
template <typename Take>
void eachNumberedPiece(std::FILE* file, Take take) {
  std::rewind(file);
  LinePieceReader reader(file, kSummaryLineBuffer);
  std::string_view piece;
  std::string spill;
  for (std::size_t index = 0; reader.next(piece, spill);) {
    const std::optional<std::string_view> number = eventNumber(piece);
    if (number && !take(index++, *number, piece)) return;
  }
}

}  // namespace

StageResult<SummaryEvents> SummaryEvents::open(const EventRequest& request, std::size_t windowLines) {
  SummaryEvents events;
  events.request_ = request;
  events.windowLines_ = windowLines;
  events.file_ = openRegularStream(request.summaryPath);
  if (!events.file_ || ::fstat(fileno(events.file_.get()), &events.opened_) != 0) {
    return RunMessage{MessageKind::summaryFileMissing, "", ""};
  }
  return events;
}

bool SummaryEvents::nextWindow(std::vector<SummaryEvent>& events) {
  events.clear();
  const std::size_t start = windowStart_;
  const std::size_t end = start + windowLines_;
  windowStart_ = end;

  // The numbers that first appear in the window's lines, in that order.
  struct Found {
    SummaryScan scan;
    std::string line;
    bool earlier = false;  // an earlier line carries it: an earlier window's event
  };
  std::unordered_map<std::string, Found> found;
  std::vector<const std::string*> order;
  eachNumberedPiece(file_.get(), [&](std::size_t index, std::string_view number, std::string_view) {
    if (index < start) return true;
    if (index >= end) return false;
    auto [at, added] = found.try_emplace(std::string(number));
    if (added) order.push_back(&at->first);
    return true;
  });
  if (order.empty()) return false;

  // Every line of those numbers, from the start: the last that has a field
  // sets it, as a run for the number reads them.
  eachNumberedPiece(file_.get(), [&](std::size_t index, std::string_view number, std::string_view piece) {
    auto at = found.find(std::string(number));
    if (at == found.end()) return true;
    if (index < start) at->second.earlier = true;
    scanSummaryLine(piece, at->first, request_.logDirectory, at->second.scan);
    at->second.line = cutAtNewline(piece);
    return true;
  });
  for (const std::string* number : order) {
    Found& event = found.at(*number);
    if (event.earlier) continue;
    events.push_back({*number, std::move(event.scan.entry), std::move(event.line)});
  }
  return true;
}

bool SummaryEvents::changedSinceRead() const {
  struct stat now {};
  if (::stat(request_.summaryPath.c_str(), &now) != 0) return false;
  return now.st_dev != opened_.st_dev || now.st_ino != opened_.st_ino || now.st_size != opened_.st_size ||
         now.st_mtim.tv_sec != opened_.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec;
}

}  // namespace krlog::analysis
