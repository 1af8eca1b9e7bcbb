#include "ecc_summary/ecc_log_scan.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ecc_summary/backward_line_reader.h"
#include "ecc_summary/ecc_row.h"

namespace krlog::ecc_summary {

namespace {

// The rows of one CSV log, newest first. A log ends going backwards at its
// column-name line. Lines that hold no row (too few fields, blank) are passed
// over. In the recorder's layout each row comes with its KR_NO; given a card
// name, only that card's rows are handed out.
class LogRows {
 public:
  enum class Layout { viewer, recorder };

  LogRows(std::string path, BackwardLineReader reader, Layout layout, std::optional<std::string> onlyCard)
      : path_(std::move(path)), reader_(std::move(reader)), layout_(layout), onlyCard_(std::move(onlyCard)) {
    // A line with fewer commas than a row has is passed over anyway: a long
    // one need not be read into memory.
    reader_.setSeparatorFloor(',', (layout_ == Layout::recorder ? kRecorderFieldCount : kViewerFieldCount) - 1);
  }

  // The next row and, in the recorder's layout, its card name.
  bool next(EccRowView& row, std::string_view& cardName) {
    std::string_view line;
    while (reader_.next(line)) {
      if (layout_ == Layout::recorder) {
        if (!parseRecorderLine(line, cardName, row)) continue;
        if (isHeaderRow(row)) return false;
        if (!onlyCard_ || cardName == *onlyCard_) return true;
      } else {
        if (!parseViewerLine(line, row)) continue;
        return !isHeaderRow(row);
      }
    }
    return false;
  }

  bool failed() const { return reader_.failed(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  BackwardLineReader reader_;
  Layout layout_;
  std::optional<std::string> onlyCard_;
};

// One log being merged and its newest row not yet counted.
struct MergeHead {
  MergeHead(std::unique_ptr<LogRows> logRows, bool checkOrder) : rows(std::move(logRows)), watchOrder(checkOrder) {}

  std::unique_ptr<LogRows> rows;
  EccRowView head;
  std::string_view cardName;
  bool hasHead = false;
  // With watchOrder, set once a row turns out newer than the row after it
  // in the file. Only the pass over all cards needs it; a card's own scan
  // skips the copy it takes.
  bool watchOrder = false;
  bool outOfOrder = false;

  void advance() {
    if (!watchOrder) {
      hasHead = rows->next(head, cardName);
      return;
    }
    // The DATE of the row handed out before lies in the reader's buffer,
    // which the next row may overwrite.
    previousDate_.assign(head.date.data(), hasHead ? head.date.size() : 0);
    const bool hadHead = hasHead;
    hasHead = rows->next(head, cardName);
    if (hadHead && hasHead && head.date > previousDate_) outOfOrder = true;
  }

 private:
  std::string previousDate_;
};

// Hands the rows of all logs to `count`, newest DATE first (rows of one log
// keep their order), until the logs run out or `count` returns false.
template <class Count>
void countMerged(std::vector<MergeHead>& heads, Count count) {
  for (MergeHead& h : heads) h.advance();
  for (;;) {
    MergeHead* newest = nullptr;
    for (MergeHead& h : heads) {
      if (h.hasHead && (newest == nullptr || h.head.date > newest->head.date)) newest = &h;
    }
    if (newest == nullptr || !count(*newest)) return;
    newest->advance();
  }
}

ScanStatus readFailure(const std::vector<MergeHead>& heads) {
  for (const MergeHead& h : heads) {
    if (h.rows->failed()) return "Error: cannot read file(" + h.rows->path() + ")\n";
  }
  return {};
}

// The recorder's logs of the fault type, opened; given a card name, handing
// out only that card's rows. A log that cannot be opened is left out.
std::vector<MergeHead> openRecorderLogs(const std::string& directory, const FaultType& faultType,
                                        const std::optional<std::string>& onlyCard, bool watchOrder, LogLinks links) {
  std::vector<MergeHead> heads;
  std::optional<BackwardLineReader> reader;
  for (const std::string& name : findRecorderLogs(directory, faultType)) {
    std::string path = directory + "/" + name;
    if (BackwardLineReader::open(path, reader, BackwardLineReader::kDefaultBlockSize, links) != OpenStatus::opened) {
      continue;
    }
    heads.emplace_back(
        std::make_unique<LogRows>(std::move(path), std::move(*reader), LogRows::Layout::recorder, onlyCard),
        watchOrder);
  }
  return heads;
}

std::string cardNameOf(int card) { return "KR" + std::to_string(card); }

// Where a card's rows of a fault type come from: its own log when there is
// one, the recorder's logs when there is none, nothing when its own log is
// there but cannot be read.
struct CardSource {
  OpenStatus ownLog;
  std::optional<BackwardLineReader> reader;
  LogLinks links = LogLinks::follow;
};

CardSource findCardSource(const std::string& directory, int card, const FaultType& faultType, LogLinks links) {
  CardSource source;
  source.links = links;
  source.ownLog = BackwardLineReader::open(viewerLogPath(directory, card, faultType), source.reader,
                                           BackwardLineReader::kDefaultBlockSize, links);
  return source;
}

// Counts one card's rows of the fault type from its source, as the table
// shows them: `count(row)` returns false once the card takes no more.
template <class Count>
ScanStatus scanCard(const std::string& directory, int card, const FaultType& faultType,
                                    CardSource source, Count count) {
  std::vector<MergeHead> heads;
  if (source.ownLog == OpenStatus::opened) {
    heads.emplace_back(std::make_unique<LogRows>(viewerLogPath(directory, card, faultType), std::move(*source.reader),
                                                 LogRows::Layout::viewer, std::nullopt),
                       false);
  } else if (source.ownLog == OpenStatus::missing) {
    heads = openRecorderLogs(directory, faultType, cardNameOf(card), false, source.links);
  }
  countMerged(heads, [&](const MergeHead& h) { return count(h.head); });
  return readFailure(heads);
}

// The card number of a KR_NO the viewer can be asked for ("KR0" to "KR7").
std::optional<int> cardNumberOf(std::string_view cardName) {
  if (cardName.size() != 3 || !cardName.starts_with("KR") || cardName[2] < '0' || cardName[2] > '0' + kCardCount - 1) {
    return std::nullopt;
  }
  return cardName[2] - '0';
}

// Counts the rows of every card that has no log of its own into the fleet,
// reading each of the recorder's logs of the fault type once. A card's rows
// come in the order in which a scan of that card alone takes them as long as
// every log is in DATE order; when two or more logs are merged and one is
// not, the cards are counted again one at a time, so that the figures stay
// those of the table.
ScanStatus scanRecorderLogsOnce(const std::string& directory, const FaultType& faultType,
                                                const std::vector<int>& cards, FleetTally& fleet) {
  std::vector<MergeHead> heads = openRecorderLogs(directory, faultType, std::nullopt, true, LogLinks::refuse);
  std::array<bool, kCardCount> fedHere{};
  for (int card : cards) fedHere[static_cast<std::size_t>(card)] = true;
  // Every log is read to its start, also once every card's chip has changed
  // (a closed tally takes no more rows), so that a row out of DATE order
  // anywhere is seen.
  countMerged(heads, [&](const MergeHead& h) {
    const std::optional<int> card = cardNumberOf(h.cardName);
    if (card && fedHere[static_cast<std::size_t>(*card)]) fleet.at(*card, faultType).count(h.head);
    return true;
  });
  if (ScanStatus failure = readFailure(heads); !failure.ok()) return failure;
  const bool mergedOutOfOrder =
      heads.size() > 1 && std::any_of(heads.begin(), heads.end(), [](const MergeHead& h) { return h.outOfOrder; });
  if (!mergedOutOfOrder) return {};
  for (int card : cards) {
    CardTally& tally = fleet.at(card, faultType);
    tally = CardTally{};
    CardSource source{OpenStatus::missing, std::nullopt, LogLinks::refuse};
    ScanStatus failure =
        scanCard(directory, card, faultType, std::move(source), [&](const EccRowView& row) { return tally.count(row); });
    if (!failure.ok()) return failure;
  }
  return {};
}

}  // namespace

std::string viewerLogPath(const std::string& directory, int card, const FaultType& faultType) {
  return directory + "/KR" + std::to_string(card) + "_" + std::string(faultType.fileName);
}

bool isRecorderLogName(std::string_view name, const FaultType& faultType) {
  const std::optional<EccLogFileName> file = splitEccLogFileName(name);
  return file && file->log == faultType.recorderLog && file->board.find('_') != std::string_view::npos;
}

std::vector<std::string> findRecorderLogs(const std::string& directory, const FaultType& faultType) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (isRecorderLogName(entry->d_name, faultType)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScanStatus scanEccLogs(const std::string& directory, int card, const FaultType& faultType,
                                       Summary& summary) {
  return scanCard(directory, card, faultType, findCardSource(directory, card, faultType, LogLinks::follow),
                  [&](const EccRowView& row) { return countRow(summary, row); });
}

ScanStatus scanAllEccLogs(const std::string& directory, FleetTally& fleet) {
  for (const FaultType& faultType : kFaultTypes) {
    std::vector<int> withoutOwnLog;
    for (int card = 0; card < kCardCount; ++card) {
      CardSource source = findCardSource(directory, card, faultType, LogLinks::refuse);
      if (source.ownLog == OpenStatus::missing) {
        withoutOwnLog.push_back(card);
        continue;
      }
      ScanStatus failure = scanCard(directory, card, faultType, std::move(source),
                                    [&](const EccRowView& row) { return fleet.at(card, faultType).count(row); });
      if (!failure.ok()) return failure;
    }
    if (withoutOwnLog.empty()) continue;
    if (ScanStatus failure = scanRecorderLogsOnce(directory, faultType, withoutOwnLog, fleet); !failure.ok()) {
      return failure;
    }
  }
  return {};
}

}  // namespace krlog::ecc_summary
