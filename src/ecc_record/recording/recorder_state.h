#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/unique_fd.h"
#include "ecc_record/platform/file_lock.h"
#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

inline constexpr const char* kDefaultLogDirectory = "/var/opt/orv/kr3/kdm/log";
inline constexpr const char* kEccLogName = "ECCLOG";
inline constexpr const char* kEccGroupName = "kradmin";
// Per-location alert thresholds of the scan (ecc_thresholds.h); built-in
// defaults apply while the file does not exist.
inline constexpr const char* kThresholdFilePath = "/etc/opt/orv/kr3/kdm/ecc_thresholds.conf";

// Longest values the recorder accepts; longer input is refused, never cut.
inline constexpr std::size_t kLogDirectoryCapacity = 223;
inline constexpr std::size_t kErrorLogNameCapacity = 223;
inline constexpr std::size_t kCardIdCapacity = 63;
inline constexpr std::size_t kEventStampCapacity = 12;
inline constexpr std::size_t kLogNumberCapacity = 5;
inline constexpr std::size_t kCardIdWordCapacity = 47;
inline constexpr std::size_t kCsvPrefixCapacity = 63;
inline constexpr std::size_t kEccLogDirectoryCapacity = 199;
inline constexpr std::size_t kEccBackupDirectoryCapacity = 223;
inline constexpr std::size_t kCsvPathCapacity = 199;

// Told, under the CSV file's lock and before its first byte is written, the
// file's name in ECCLOG, its size and the exact text about to be appended; a
// failure leaves the file untouched and ends the run.
using AppendNotice = std::function<Status(std::string_view csvName, std::uint64_t size, std::string_view text)>;

// The recorder's process-wide record: filled by the driver, read by the dump
// access, the ECC log files and the unit decoders. Lives for the whole run.
struct RecorderState {
  std::string logDirectory = kDefaultLogDirectory;
  std::string errorLogName;  // also the name of the event's directory under logDirectory

  // Tokens of the event name: card id, time stamp, log number, kind, unit, ErrorCode.
  std::string cardId;
  std::string eventStamp;
  std::string logNumber;
  std::string eventKind;  // must be "CRCT"
  std::string unitCode;   // "MCU", "LLC", "COR", "CMN", "VRE", "LTC" or "VCC"
  std::uint32_t errorCode = 0;

  std::string eccLogDirectory;     // <logDirectory>/ECCLOG
  std::string eccBackupDirectory;  // <logDirectory>/ECCLOG_BAK
  std::string csvPrefix;           // <board name>_<board serial number>
  std::string csvPath;             // set by the unit's decoder frame

  // Open for the run, so that nothing is looked up by path twice.
  UniqueFd logFolder;
  UniqueFd eventFolder;
  UniqueFd eccLogFolder;

  // Set by the scan, which keeps account of what it appends; with it, the
  // row is also synced to disk before the run ends.
  AppendNotice beforeAppend;
  // Until when the run waits for the lock of its CSV file; a scan gives all
  // its events one deadline.
  LockDeadline csvLockDeadline = lockDeadlineAfter(kCsvLockWait);

  // Set when the run failed because its event's folder has no entry for a
  // file it needs (INFO.txt, the dump): the event may still be unpacked.
  bool eventFileMissing = false;
};

// Card identity read from the event's INFO.txt.
struct CardIds {
  std::string boardSerial = "dummy";
  std::string boardName = "dummy";
  std::string chipSerial = "dummy";
};

}  // namespace krlog::ecc_record
