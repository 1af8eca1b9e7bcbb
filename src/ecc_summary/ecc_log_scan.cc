#include "ecc_summary/ecc_log_scan.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "ecc_summary/backward_line_reader.h"
#include "ecc_summary/ecc_row.h"

namespace krlog::ecc_summary {

namespace {

// The rows of one CSV log, newest first. A log ends going backwards at its
// column-name line. Lines that hold no row (too few fields, blank) are passed
// over; in the recorder's layout, so are the rows of other cards.
class LogRows {
 public:
  LogRows(std::string path, BackwardLineReader reader, std::optional<std::string> cardName)
      : path_(std::move(path)), reader_(std::move(reader)), cardName_(std::move(cardName)) {
    // A line with fewer commas than a row has is passed over anyway: a long
    // one need not be read into memory.
    reader_.setSeparatorFloor(',', (cardName_ ? kRecorderFieldCount : kViewerFieldCount) - 1);
  }

  bool next(EccRowView& row) {
    std::string_view line;
    std::string_view cardName;
    while (reader_.next(line)) {
      if (cardName_) {
        if (!parseRecorderLine(line, cardName, row)) continue;
        if (isHeaderRow(row)) return false;
        if (cardName == *cardName_) return true;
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
  std::optional<std::string> cardName_;
};

// One log being merged and its newest row not yet counted.
struct MergeHead {
  explicit MergeHead(std::unique_ptr<LogRows> logRows) : rows(std::move(logRows)) {}

  std::unique_ptr<LogRows> rows;
  EccRowView head;
  bool hasHead = false;

  void advance() { hasHead = rows->next(head); }
};

// Counts the rows of all logs, newest DATE first (rows of one log keep their
// order), until the logs run out or a row of another chip ends the scan.
void countMerged(std::vector<MergeHead>& heads, Summary& summary) {
  for (MergeHead& h : heads) h.advance();
  for (;;) {
    MergeHead* newest = nullptr;
    for (MergeHead& h : heads) {
      if (h.hasHead && (newest == nullptr || h.head.date > newest->head.date)) newest = &h;
    }
    if (newest == nullptr || !countRow(summary, newest->head)) return;
    newest->advance();
  }
}

}  // namespace

std::string viewerLogPath(const std::string& directory, int card, const FaultType& faultType) {
  return directory + "/KR" + std::to_string(card) + "_" + std::string(faultType.fileName);
}

bool isRecorderLogName(std::string_view name, const FaultType& faultType) {
  if (name.size() <= faultType.recorderFileSuffix.size() || !name.ends_with(faultType.recorderFileSuffix)) {
    return false;
  }
  const std::string_view prefix = name.substr(0, name.size() - faultType.recorderFileSuffix.size());
  return prefix.find('_') != std::string_view::npos;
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

std::optional<std::string> scanEccLogs(const std::string& directory, int card, const FaultType& faultType,
                                       Summary& summary) {
  std::vector<MergeHead> heads;
  std::optional<BackwardLineReader> reader;
  const std::string viewerPath = viewerLogPath(directory, card, faultType);
  const OpenStatus viewerStatus = BackwardLineReader::open(viewerPath, reader);
  if (viewerStatus == OpenStatus::opened) {
    heads.emplace_back(std::make_unique<LogRows>(viewerPath, std::move(*reader), std::nullopt));
  } else if (viewerStatus == OpenStatus::missing) {
    const std::string cardName = "KR" + std::to_string(card);
    for (const std::string& name : findRecorderLogs(directory, faultType)) {
      std::string path = directory + "/" + name;
      if (BackwardLineReader::open(path, reader) != OpenStatus::opened) continue;
      heads.emplace_back(std::make_unique<LogRows>(std::move(path), std::move(*reader), cardName));
    }
  }

  countMerged(heads, summary);
  for (const MergeHead& h : heads) {
    if (h.rows->failed()) return "Error: cannot read file(" + h.rows->path() + ")\n";
  }
  return std::nullopt;
}

}  // namespace krlog::ecc_summary
