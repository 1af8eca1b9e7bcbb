#include "ecc_record/scan/scan_passes.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/folder_watch.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/record_event.h"
#include "ecc_record/scan/event_arrival.h"
#include "ecc_record/scan/event_scan.h"

namespace krlog::ecc_record {
namespace {

using Clock = FolderWatch::Clock;

// One recorder run over an event and what came of it.
struct Attempt {
  MessageList messages;
  bool recorded = false;     // its row is in its CSV file
  bool fileMissing = false;  // failed on a file not (yet) in its folder
};

// Records one event; tells whether its row is now in its CSV file (recorded
// by this run or found there after the run failed part way). A failed status
// is the account's and ends the scan.
Status recordOne(const std::string& logDirectory, const std::string& name, const ScanAccount& account,
                 const RowSettled& rowSettled, Attempt& attempt) {
  EventRequest request;
  request.logDirectory = logDirectory;
  request.errorLogName = name;
  request.csvLockDeadline = account.csvLockDeadline();
  request.beforeAppend = [&](std::string_view csvName, std::uint64_t size, std::string_view text) {
    return account.noteAppend(name, csvName, size, text);
  };
  const EventRecording run = recordEvent(request, attempt.messages);
  if (run.status.failed()) attempt.messages.push_back(run.status.message());
  attempt.fileMissing = run.status.failed() && run.eventFileMissing;
  std::string marked;
  if (Status settled = account.settle(run.eccLogFolder.get(), marked, rowSettled); settled.failed()) {
    return settled;
  }
  attempt.recorded = marked == name;
  if (!run.status.failed() && !attempt.recorded) {
    attempt.messages.push_back(
        {Channel::standardError, formatText("Error: row not found after recording(%s)\n", oneLineText(name).c_str())});
  }
  return Status::success();
}

// The steady-clock moment of a wall-clock time, for waits.
Clock::time_point steadyTimeOf(WallTime wall) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(wall - std::chrono::system_clock::now());
}

class ScanPasses {
 public:
  ScanPasses(const std::string& logDirectory, int logFolder, const ScanAccount& account, const RowSettled& rowSettled,
             MessageList& messages)
      : logDirectory_(logDirectory),
        logFolder_(logFolder),
        account_(account),
        rowSettled_(rowSettled),
        messages_(messages),
        began_(Clock::now()),
        lastChange_(began_) {
    watch_.watchLogFolder(logFolder_);
  }

  Status run(std::size_t& failures) {
    bool lastLook = false;
    for (;;) {
      lastLook = lastLook || Clock::now() >= began_ + kWaitAfterScanStart;
      (void)watch_.changed();  // what changed before the pass, the pass sees for itself
      PassResult pass;
      if (Status s = makePass(lastLook, pass); s.failed()) return s;
      if (lastLook || !nextLook(pass, lastLook)) break;
    }
    failures = failures_;
    return Status::success();
  }

 private:
  // What a pass leaves waiting.
  struct PassResult {
    std::size_t waiting = 0;
    bool sawArrival = false;
    std::optional<Clock::time_point> firstSettles;  // an arriving event stops arriving
  };

  Status makePass(bool lastLook, PassResult& pass) {
    for (const std::string& name : findEventFolders(logFolder_)) {
      if (Status s = takeEvent(name, lastLook, pass); s.failed()) return s;
    }
    return Status::success();
  }

  // After a pass that was not the last look: whether to look again, waiting
  // for a change first when nothing changed during the pass; sets lastLook
  // when the wait ran out.
  bool nextLook(const PassResult& pass, bool& lastLook) {
    const FolderChange during = watch_.changed();
    if (during == FolderChange::seen || pass.sawArrival) lastChange_ = Clock::now();
    if (during != FolderChange::none) return true;
    if (pass.waiting == 0) return false;
    const Clock::time_point deadline = std::min(lastChange_ + kWaitAfterLastChange, began_ + kWaitAfterScanStart);
    const Clock::time_point wake = pass.firstSettles ? std::min(deadline, *pass.firstSettles) : deadline;
    const FolderChange change = watch_.waitForChange(wake);
    if (change == FolderChange::seen) lastChange_ = Clock::now();
    lastLook = change == FolderChange::none && Clock::now() >= deadline;
    return true;
  }

  Status takeEvent(const std::string& name, bool lastLook, PassResult& pass) {
    if (finished_.contains(name)) return Status::success();
    if (account_.recorded(name)) {
      finished_.insert(name);
      return Status::success();
    }
    const UniqueFd folder = openFolderAt(logFolder_, name).valueOr(UniqueFd());
    std::optional<Arrival> before;
    if (!lastLook && folder.valid()) {
      before = eventArrival(folder.get(), std::chrono::system_clock::now());
      // A file found missing is looked for again once its folder changed.
      const auto missing = missingAsOf_.find(name);
      if (before->arriving || (missing != missingAsOf_.end() && missing->second == before->settlesAt)) {
        keepWaiting(folder.get(), pass);
        return Status::success();
      }
    }
    Attempt attempt;
    if (Status s = recordOne(logDirectory_, name, account_, rowSettled_, attempt); s.failed()) {
      std::move(attempt.messages.begin(), attempt.messages.end(), std::back_inserter(messages_));
      return s;
    }
    if (before && attempt.fileMissing && !attempt.recorded) {
      missingAsOf_[name] = before->settlesAt;
      keepWaiting(folder.get(), pass);
      return Status::success();
    }
    finish(name, attempt);
    return Status::success();
  }

  // Watches the folder of an event that waits, then looks at it: a change
  // made before the watch was on shows here, and the scan looks again when
  // the folder has settled.
  void keepWaiting(int folder, PassResult& pass) {
    watch_.watchEventFolder(folder);
    ++pass.waiting;
    const Arrival arrival = eventArrival(folder, std::chrono::system_clock::now());
    if (!arrival.arriving) return;
    pass.sawArrival = true;
    const Clock::time_point settles = steadyTimeOf(arrival.settlesAt);
    pass.firstSettles = pass.firstSettles ? std::min(*pass.firstSettles, settles) : settles;
  }

  void finish(const std::string& name, Attempt& attempt) {
    finished_.insert(name);
    missingAsOf_.erase(name);
    std::move(attempt.messages.begin(), attempt.messages.end(), std::back_inserter(messages_));
    if (attempt.recorded) {
      messages_.push_back({Channel::standardOutput, "recorded: " + name + "\n"});
    } else {
      messages_.push_back({Channel::standardError, "Error: event not recorded(" + oneLineText(name) + ")\n"});
      ++failures_;
    }
  }

  const std::string& logDirectory_;
  const int logFolder_;
  const ScanAccount& account_;
  const RowSettled& rowSettled_;
  MessageList& messages_;
  FolderWatch watch_;
  const Clock::time_point began_;
  Clock::time_point lastChange_;
  std::set<std::string> finished_;  // recorded, or failed for good
  // Events that failed on a missing file, each with its folder's settle
  // time as it was before that attempt: the same time, the same folder.
  std::map<std::string, WallTime> missingAsOf_;
  std::size_t failures_ = 0;
};

}  // namespace

Status recordInPasses(const std::string& logDirectory, int logFolder, const ScanAccount& account,
                      const RowSettled& rowSettled, MessageList& messages, std::size_t& failures) {
  ScanPasses passes(logDirectory, logFolder, account, rowSettled, messages);
  return passes.run(failures);
}

}  // namespace krlog::ecc_record
