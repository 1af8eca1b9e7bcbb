#include "analysis/scan/mode_runs.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <sys/stat.h>

#include "analysis/acquisition/archive_folder_index.h"
#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/log_summary.h"
#include "analysis/acquisition/summary_events.h"
#include "analysis/history/history_lines.h"
#include "analysis/history/verdict_columns.h"
#include "analysis/history/verdict_store.h"
#include "analysis/platform/file_digest.h"
#include "analysis/platform/install_paths.h"
#include "analysis/platform/pattern_match.h"
#include "analysis/report/renderer.h"
#include "analysis/run.h"
#include "analysis/scan/document_output.h"

namespace krlog::analysis {

namespace {

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

void writeError(const LineSink& write, const std::string& text) {
  write({Channel::standardError, "Error : " + text + "\n"});
}

Result<TableDigests, std::string> digestTables() {
  TableDigests digests;
  for (auto [path, digest] : {std::pair{kDefinitionFilePath, &digests.definitions},
                              std::pair{kFruTablePath, &digests.fruTable}}) {
    Result<std::string> read = fileDigest(path);
    if (!read.ok()) return "cannot read the table " + std::string(path) + ": " + read.failure().text();
    *digest = std::move(read.value());
  }
  return digests;
}

// An archive written this recently may still be being copied in.
constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;
constexpr auto kSettlePoll = std::chrono::milliseconds(200);
constexpr int kSettlePolls = 50;  // ten seconds at the most
// A summary that keeps changing while it is scanned is looked at again this
// often in one scan; the safety net's next scan takes what is left.
constexpr int kSummaryPasses = 10;

std::int64_t nanosecondsOf(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t realNanoseconds() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanosecondsOf(now);
}

// Whether the archive was written in the last moments. A time ahead of the
// clock never ages, so it does not count as recent.
bool writtenJustNow(const struct stat& info) {
  const std::int64_t age = realNanoseconds() - nanosecondsOf(info.st_mtim);
  return age >= 0 && age < kSettleNanoseconds;
}

// The archive's size and time once it has not changed for a while.
bool statSettled(const std::string& path, struct stat& info) {
  if (::stat(path.c_str(), &info) != 0) return false;
  for (int poll = 0; poll < kSettlePolls && writtenJustNow(info); ++poll) {
    std::this_thread::sleep_for(kSettlePoll);
    if (::stat(path.c_str(), &info) != 0) return false;
  }
  return true;
}

// The archive a run for the event reads, as the inputs name it.
void addArchive(ArchiveFolderIndex& folders, const SummaryEvent& event, EventInputs& inputs) {
  if (event.entry.status == kReferToPrecedingStatus) return;
  const ArchiveFolderNames& names = folders.folder(event.entry.dataDirectory);
  std::optional<CompiledPattern> pattern =
      CompiledPattern::compile(buildArchivePattern(event.entry.eventTime, event.logNumber));
  if (!names.opened() || !pattern) return;
  inputs.archiveName = names.firstMatch(*pattern, event.entry.eventTime, event.logNumber);
  if (!inputs.archiveName) return;
  struct stat info {};
  if (!statSettled(event.entry.dataDirectory + "/" + *inputs.archiveName, info)) return;
  inputs.archiveSize = static_cast<std::int64_t>(info.st_size);
  inputs.archiveModified = nanosecondsOf(info.st_mtim);
}

VerdictFallbacks fallbacksOf(const SummaryEvent& event, const EventInputs& inputs) {
  VerdictFallbacks fallbacks{summaryTimeText(event.entry.eventTime), event.entry.cardNumber, ""};
  if (inputs.archiveName) {
    fallbacks.category = splitArchiveStem(archiveStemOf(*inputs.archiveName)).category;
  }
  return fallbacks;
}

struct ScanCounts {
  std::int64_t analysed = 0;
  std::int64_t failed = 0;
  std::int64_t alreadyStored = 0;
};

}  // namespace

std::string logFolderKey(const std::optional<std::string>& logDirectory) {
  const std::string folder = logDirectory.value_or(kDefaultLogFolder);
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return folder;
  std::string key = resolved;
  std::free(resolved);
  return key;
}

int runScan(const ScanRequest& request, const ModeSettings& settings, const LineSink& write) {
  Result<VerdictStore, std::string> opened = VerdictStore::open(settings.historyFolder, VerdictStore::Access::readWrite);
  if (!opened.ok()) {
    writeError(write, opened.failure());
    return 1;
  }
  VerdictStore& store = opened.value();
  if (Result<void, std::string> locked = store.lockForScan(); !locked.ok()) {
    writeError(write, locked.failure());
    return 1;
  }
  ScanRecord scan;
  scan.startedAt = now();
  ScanCounts counts;
  // A scan that stops leaves its record, so that the host's heartbeat shows
  // the failure; whether that record can be written no longer matters then.
  auto stop = [&](const std::string& text) {
    writeError(write, text);
    scan.finishedAt = now();
    scan.analysed = counts.analysed;
    scan.failed = counts.failed;
    (void)store.recordScan(scan);
    return 1;
  };

  // The tables are read once for every event; a table that changes while it
  // is read would leave verdicts under a digest they were not made with.
  Result<TableDigests, std::string> digests = digestTables();
  if (!digests.ok()) return stop(digests.failure());
  StageResult<AnalysisTables> tables = loadAnalysisTables();
  if (!tables.ok()) {
    for (const OutputLine& line : ConsoleRenderer().message(tables.failure())) write(line);
    return stop("the tables cannot be read; no event was analysed");
  }
  Result<TableDigests, std::string> digestsAfter = digestTables();
  if (!digestsAfter.ok()) return stop(digestsAfter.failure());
  if (digestsAfter.value().definitions != digests.value().definitions ||
      digestsAfter.value().fruTable != digests.value().fruTable) {
    return stop("the tables changed while they were read; scan again");
  }

  EventRequest eventsRequest;
  eventsRequest.logDirectory = request.logDirectory;
  eventsRequest.summaryPath =
      request.logDirectory ? *request.logDirectory + "/log_summary" : std::string(kDefaultSummaryPath);
  const std::string logFolder = logFolderKey(request.logDirectory);
  // Lines the host adds while a scan runs are scanned before it ends: the
  // path unit's next start may fall into this run. A rescan goes over the
  // summary once; the passes after the first take only what is new.
  bool everyEvent = request.rescan;
  for (int pass = 0; pass < kSummaryPasses; ++pass) {
    StageResult<SummaryEvents> events = SummaryEvents::open(eventsRequest);
    if (!events.ok()) return stop("cannot read the log summary " + eventsRequest.summaryPath);
    std::vector<SummaryEvent> window;
    while (events.value().nextWindow(window)) {
      ArchiveFolderIndex folders;
      for (const SummaryEvent& event : window) folders.expect(event.entry.eventTime, event.logNumber);
      for (const SummaryEvent& event : window) {
        EventInputs inputs{logFolder, event.logNumber, event.line, std::nullopt, std::nullopt, std::nullopt};
        addArchive(folders, event, inputs);
        if (!everyEvent) {
          Result<bool, std::string> stored = store.holdsCurrent(inputs);
          if (!stored.ok()) return stop(stored.failure());
          if (stored.value()) {
            if (pass == 0) ++counts.alreadyStored;
            continue;
          }
        }

        EventRequest eventRequest = eventsRequest;
        eventRequest.logNumber = event.logNumber;
        DocumentOutput output;
        const RunEnd end = analyseEvent(tables.value(), eventRequest, event.entry, &folders, output);
        const std::string document = output.finish(end);
        const VerdictColumns columns = verdictColumns(document, fallbacksOf(event, inputs));
        if (Result<void, std::string> kept = store.store(inputs, digests.value(), now(), columns, document);
            !kept.ok()) {
          return stop(kept.failure());
        }
        ++counts.analysed;
        if (!columns.errorKind.empty()) ++counts.failed;
        write({Channel::standardOutput, scanLine(event.logNumber, columns) + "\n"});
      }
    }
    if (!events.value().changedSinceRead()) break;
    everyEvent = false;
  }

  scan.finishedAt = now();
  scan.analysed = counts.analysed;
  scan.failed = counts.failed;
  scan.completed = true;
  if (Result<void, std::string> recorded = store.recordScan(scan); !recorded.ok()) {
    writeError(write, recorded.failure());
    return 1;
  }
  write({Channel::standardOutput, "analysed " + std::to_string(counts.analysed) + " events (" +
                                      std::to_string(counts.failed) + " failed), " +
                                      std::to_string(counts.alreadyStored) + " already stored\n"});
  return 0;
}

}  // namespace krlog::analysis
