/*
 * Keeps the error buckets in memory, reads them from their file once at construction and replaces
 * that file whole after an error is counted. A crossing found while counting is held until the
 * write has succeeded, and only then becomes a warning. The threshold table is held by reference
 * and the folder by its bare descriptor, so both must outlast the object.
 */
#include "ecc_record/scan/threshold_watch.h"

#include <map>
#include <utility>

#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/folder_files.h"
#include "ecc_record/recording/event_time.h"
#include "ecc_record/scan/threshold_texts.h"

namespace krlog::ecc_record {
namespace {


// A value of the row or the file name as the system log gets it: control
// characters, which could forge a line, become "?".
std::string printable(std::string_view text) {
  std::string shown;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and turn into "?";
  // with it, UTF-8 text passes unchanged.
  for (char c : text) shown.push_back(static_cast<unsigned char>(c) < ' ' || c == 0x7f ? '?' : c);
  return shown;
}

}  // namespace

std::string crossingWarning(const ErrorLocation& location, const Threshold& threshold) {
  const LocationKey& key = location.key;
  const std::string log(eccLogName(kUnitDecoders[location.faultType].log));
  return formatText(threshold_text::kCrossed, printable(location.card).c_str(), printable(key.unit).c_str(),
                    printable(key.blk).c_str(), printable(key.pos).c_str(), printable(key.adr).c_str(),
                    printable(key.synd).c_str(), threshold.count, threshold.windowSeconds,
                    printable(location.board).c_str(), log.c_str());
}

ThresholdWatch::ThresholdWatch(const ThresholdTable& thresholds, int folder, std::string folderPath,
                               WarningSink warn, std::int64_t now)
    : thresholds_(thresholds),
      folder_(folder),
      folderPath_(std::move(folderPath)),
      warn_(std::move(warn)),
      now_(now) {
  if (const std::optional<std::string> content = readRegularAt(folder_, kBucketFileName, 0, kBucketFileCapacity)) {
    state_ = parseBucketState(*content);
  }
  // This drops them in memory only; the file loses them when count() next replaces it.
  std::erase_if(state_.buckets, [now](const auto& entry) { return pastClockMargin(entry.second.lastTime, now); });
}

Status ThresholdWatch::count(const ScanJournal& journal) {
  const std::string mark = appliedMark(journal);
  // A single mark is kept, that of the latest append counted, so an append must be settled before
  // the next one is counted.
  if (state_.applied == mark) return Status::success();
  const std::optional<ErrorLocation> location = locateError(journal.csvName, journal.text);
  // Nothing is counted here, so no mark is set and the file stays as it is; meeting the append
  // again does no harm.
  if (!location || !thresholds_[location->faultType]) return Status::success();
  const Threshold& threshold = *thresholds_[location->faultType];

  const std::optional<std::int64_t> eventTime = judgedTime(readEventTime(location->date), now_);
  // A location already known keeps its bucket; the new one is used only for a first error.
  const auto [entry, added] = state_.buckets.try_emplace(location->key, startBucket(eventTime));
  const bool crossed = countError(entry->second, threshold, eventTime);
  state_.applied = mark;
  forgetDrained(state_, thresholds_, eventTime);
  // A failure returns before the warning, and the next scan starts from the file as it was.
  if (!replaceFileAt(folder_, kBucketFileName, formatBucketState(state_), kStateFile).ok()) {
    return Status::error(formatText("Error: cannot write file(%s/%s)\n", folderPath_.c_str(), kBucketFileName));
  }
  if (crossed) warn_(crossingWarning(*location, threshold));
  return Status::success();
}

}  // namespace krlog::ecc_record
