/*
 * Finds unpacked correctable-error events and runs the scan that records them. runScan reads the
 * thresholds before it touches the log folder, then opens the account, settles a leftover journal
 * and hands over to the passes. Settling and passes are given the same counting callback, so a row
 * found through the journal reaches the threshold watch too. Most failures end the scan at once,
 * but events that could not be recorded are tallied and fail it only at the end.
 */
#include "ecc_record/scan/event_scan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "ecc_record/decoding/text_format.h"
#include "ecc_record/decoding/unit_decoders.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/platform/system_log.h"
#include "ecc_record/recording/capacity.h"
#include "ecc_record/recording/event_name.h"
#include "ecc_record/recording/recorder_limits.h"
#include "ecc_record/scan/ecc_thresholds.h"
#include "ecc_record/scan/scan_account.h"
#include "ecc_record/scan/scan_passes.h"
#include "ecc_record/scan/threshold_watch.h"

namespace krlog::ecc_record {
namespace {

constexpr std::string_view kScanOption = "--scan";

// Names that the recorder refuses (a newline in them, say) are still taken,
// so that the scan says why they are not recorded.
bool looksLikeEvent(std::string_view name) {
  const EventName event = splitEventName(name);
  return event.eventKind == "CRCT" && findUnitDecoder(event.unitCode) != nullptr;
}

}  // namespace

bool isScanRequest(std::span<const std::string_view> arguments) {
  return !arguments.empty() && arguments.front() == kScanOption;
}

std::vector<std::string> findEventFolders(int logFolder) {
  std::vector<std::string> names;
  const FolderListing folder = listFolder(logFolder);
  if (!folder) return names;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (!looksLikeEvent(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(logFolder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  // readdir promises no order; sorting gives the same list for the same folder content.
  std::sort(names.begin(), names.end());
  return names;
}

Status runScan(std::span<const std::string_view> arguments, MessageList& messages) {
  // The option itself is the first argument, so two is the most: --scan and one directory.
  if (arguments.size() > 2) {
    return Status::error(formatText(
        "Error: Too many arguments\n       option: --scan \"Path of log directory (default:%s)\"\n",
        kDefaultLogDirectory));
  }
  const std::string logDirectory(arguments.size() == 2 ? arguments[1] : kDefaultLogDirectory);
  if (Status s = checkLength("log directory", logDirectory, kLogDirectoryCapacity); s.failed()) return s;
  // A threshold file that cannot be read stops the scan before anything is
  // recorded: the events wait, and are counted, until it is mended.
  ThresholdTable thresholds;
  if (Status s = readThresholds(kThresholdFilePath, thresholds); s.failed()) return s;
  ::umask(002);
  const UniqueFd logFolder(::open(logDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!logFolder.valid()) return Status::error(formatText("Error: cannot open folder(%s)\n", logDirectory.c_str()));

  ScanAccount account;
  if (Status s = ScanAccount::open(logFolder.get(), logDirectory, account); s.failed()) return s;
  // Made after the account is open, because it is given the account's folder and path. The clock
  // is read once here, for the whole scan.
  ThresholdWatch watch(thresholds, account.folder(), account.folderPath(), sendSystemWarning, std::time(nullptr));
  // Holds the watch by reference, so it must not be called after runScan has returned.
  const RowSettled countError = [&watch](const ScanJournal& journal) { return watch.count(journal); };
  // A journal left by a scan that was killed is settled before anything else.
  std::string marked;
  // A CSV folder that cannot be opened is no error at this point; settle gets an invalid
  // descriptor instead.
  const UniqueFd eccLogFolder = openFolderAt(logFolder.get(), kEccLogName).valueOr(UniqueFd());
  if (Status s = account.settle(eccLogFolder.get(), marked, countError); s.failed()) return s;
  // The name is set only when settle marked the event just now; one that already had its marker is
  // not reported again.
  if (!marked.empty()) messages.push_back({Channel::standardOutput, "recorded: " + marked + "\n"});

  std::size_t failures = 0;
  if (Status s = recordInPasses(logDirectory, logFolder.get(), account, countError, messages, failures); s.failed()) {
    return s;
  }
  if (failures > 0) return Status::error(formatText("Error: %zu events not recorded\n", failures));
  return Status::success();
}

}  // namespace krlog::ecc_record
