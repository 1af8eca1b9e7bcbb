#include "analysis/acquisition/summary_events.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include "analysis/acquisition/log_summary.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/keyed_hash.h"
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

}  // namespace

StageResult<SummaryEvents> SummaryEvents::read(const EventRequest& request) {
  SummaryEvents events;
  events.request_ = request;
  events.file_ = openRegularStream(request.summaryPath);
  if (!events.file_) return RunMessage{MessageKind::summaryFileMissing, "", ""};
  if (::fstat(fileno(events.file_.get()), &events.read_) != 0) {
    return RunMessage{MessageKind::summaryFileMissing, "", ""};
  }

  const KeyedHash hash;
  LinePieceReader reader(events.file_.get(), kSummaryLineBuffer);
  std::string_view piece;
  std::string spill;
  std::uint64_t offset = 0;
  std::uint32_t order = 0;
  while (reader.next(piece, spill)) {
    if (const std::optional<std::string_view> number = eventNumber(piece)) {
      events.notes_.push_back({hash(*number), offset, static_cast<std::uint32_t>(piece.size()), order++});
    }
    offset += piece.size();
  }

  std::vector<LineNote>& notes = events.notes_;
  std::sort(notes.begin(), notes.end(), [](const LineNote& a, const LineNote& b) {
    return a.numberKey != b.numberKey ? a.numberKey < b.numberKey : a.order < b.order;
  });
  for (std::uint32_t begin = 0; begin < notes.size();) {
    std::uint32_t end = begin + 1;
    while (end < notes.size() && notes[end].numberKey == notes[begin].numberKey) ++end;
    events.events_.push_back({begin, end});
    begin = end;
  }
  std::sort(events.events_.begin(), events.events_.end(),
            [&notes](const EventGroup& a, const EventGroup& b) { return notes[a.begin].order < notes[b.begin].order; });
  notes.shrink_to_fit();
  return events;
}

std::string SummaryEvents::readPiece(const LineNote& note) const {
  std::string piece(note.length, '\0');
  std::size_t done = 0;
  while (done < piece.size()) {
    const ssize_t got = ::pread(fileno(file_.get()), piece.data() + done, piece.size() - done,
                                static_cast<off_t>(note.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    done += static_cast<std::size_t>(got);
  }
  return piece;
}

bool SummaryEvents::changedSinceRead() const {
  struct stat now {};
  if (::stat(request_.summaryPath.c_str(), &now) != 0) return false;
  return now.st_dev != read_.st_dev || now.st_ino != read_.st_ino || now.st_size != read_.st_size ||
         now.st_mtim.tv_sec != read_.st_mtim.tv_sec || now.st_mtim.tv_nsec != read_.st_mtim.tv_nsec;
}

SummaryEvent SummaryEvents::event(std::size_t position) const {
  const EventGroup group = events_.at(position);
  SummaryEvent event;
  SummaryScan scan;
  for (std::uint32_t note = group.begin; note < group.end; ++note) {
    const std::string piece = readPiece(notes_[note]);
    const std::optional<std::string_view> number = eventNumber(piece);
    if (!number) continue;
    // Every line of the group carries one number (the key is the system's
    // random one): the first sets it.
    if (event.logNumber.empty()) event.logNumber = *number;
    if (*number != event.logNumber) continue;
    scanSummaryLine(piece, event.logNumber, request_.logDirectory, scan);
    event.line = cutAtNewline(piece);
  }
  event.entry = std::move(scan.entry);
  return event;
}

}  // namespace krlog::analysis
