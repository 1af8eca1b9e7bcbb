#include "ecc_record/recording/record_event.h"

#include <fcntl.h>

#include <string>
#include <string_view>
#include <utility>

#include "common/ecc_log_format.h"
#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/unit_decoders.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/capacity.h"
#include "ecc_record/recording/card_ids.h"
#include "ecc_record/recording/dump_reader.h"
#include "ecc_record/recording/ecc_log_files.h"
#include "ecc_record/recording/event_name.h"
#include "ecc_record/recording/recorder_limits.h"
#include "ecc_record/recording/register_dump.h"
#include "ecc_record/recording/step_result.h"

namespace krlog::ecc_record {
namespace {

// The log folder and the event's folder in it, the latter never through a
// link. A folder that cannot be opened stays closed: its files then cannot
// be opened either.
struct EventFolders {
  UniqueFd logFolder;
  UniqueFd eventFolder;
};

EventFolders openEventFolders(const EventRequest& request) {
  EventFolders folders;
  folders.logFolder = UniqueFd(::open(request.logDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  folders.eventFolder = openFolderAt(folders.logFolder.get(), request.errorLogName).valueOr(UniqueFd());
  return folders;
}

// A file of the event's folder as messages name it.
std::string eventPath(const EventRequest& request, std::string_view name) {
  return request.logDirectory + "/" + request.errorLogName + "/" + std::string(name);
}

// The request's paths, within what the recorder keeps.
Status checkRequest(const EventRequest& request) {
  if (Status s = checkLength("log directory", request.logDirectory, kLogDirectoryCapacity); s.failed()) return s;
  if (Status s = checkLength("error log name", request.errorLogName, kErrorLogNameCapacity); s.failed()) return s;
  return checkEventFolderName(request.errorLogName);
}

// The event name's tokens, the card id, time stamp and log number within
// what the recorder keeps.
StepResult<EventName> takeEventName(std::string_view errorLogName) {
  EventName event = splitEventName(errorLogName);
  if (Status s = checkLength("card id", event.cardId, kCardIdCapacity); s.failed()) return s.message();
  if (Status s = checkLength("event time stamp", event.eventStamp, kEventStampCapacity); s.failed()) {
    return s.message();
  }
  if (Status s = checkLength("log number", event.logNumber, kLogNumberCapacity); s.failed()) return s.message();
  return event;
}

// The row's identity fields: the event's time stamp, card id and log number,
// and the chip serial number from INFO.txt.
EccRecord identityRow(const EventName& event, const CardIds& ids) {
  EccRecord record;
  record.date = event.eventStamp;
  record.krNo = event.cardId;
  record.errNo = event.logNumber;
  record.cpuId = ids.chipSerial;
  return record;
}

// The start of the card's CSV file names: <board name>_<board serial number>.
StepResult<std::string> csvPrefixOf(const CardIds& ids) {
  std::string prefix = ids.boardName + "_" + ids.boardSerial;
  if (Status s = checkLength("board name and serial number", prefix, kCsvPrefixCapacity); s.failed()) {
    return s.message();
  }
  return prefix;
}

// Where a unit's event is read from and its row goes to.
struct UnitEventPlace {
  const EventRequest& request;
  int eventFolder;
  const std::string& eccLogPath;
  int eccLogFolder;
  const std::string& csvPrefix;
};

// The frame around a unit's decoder: builds the dump's base path and the CSV
// path, loads the dump, decodes the row and appends it. fileMissing tells
// whether it failed because the event's folder has no entry for a dump file.
Status recordUnitEvent(const UnitDecoder& unit, const UnitEventPlace& place, std::uint32_t errorCode,
                       EccRecord record, MessageList& messages, bool& fileMissing) {
  const std::string dumpName(unit.dumpName);
  const std::string csvName = eccLogFileName(place.csvPrefix, unit.log);
  const std::string csvPath = place.eccLogPath + "/" + csvName;
  if (Status s = checkLength("ECC log path", csvPath, kCsvPathCapacity); s.failed()) return s;

  RecorderDump dump;
  if (Status s = loadDump(place.eventFolder, dumpName, eventPath(place.request, dumpName), dump, messages,
                          &fileMissing);
      s.failed()) {
    return s;
  }
  if (Status s = unit.decode(dumpReader(dump, messages), errorCode, record); s.failed()) return s;
  return appendEccRecord(place.eccLogFolder, csvName, csvPath, record, place.request.beforeAppend,
                         place.request.csvLockDeadline);
}

}  // namespace

EventRecording recordEvent(const EventRequest& request, MessageList& messages) {
  // What the run leaves, filled on the way; ends with the status of the step
  // that ends the run.
  EventRecording outcome;
  const auto endWith = [&outcome](Status status) {
    outcome.status = std::move(status);
    return std::move(outcome);
  };
  if (Status s = checkRequest(request); s.failed()) return endWith(s);
  const EventFolders folders = openEventFolders(request);

  // INFO.txt is read before the event name is taken apart, so that a missing
  // file is reported for any name.
  CardIds ids;
  if (Status s = readCardIds(folders.eventFolder.get(), "INFO.txt", eventPath(request, "INFO.txt"), ids,
                             &outcome.eventFileMissing);
      s.failed()) {
    return endWith(s);
  }

  StepResult<EventName> event = takeEventName(request.errorLogName);
  if (!event.ok()) return endWith(event.failure());
  const StepResult<std::string> csvPrefix = csvPrefixOf(ids);
  if (!csvPrefix.ok()) return endWith(csvPrefix.failure());

  // The folders are prepared for every event, recorded or not; ECCLOG stays
  // open for the caller whatever comes of the row.
  EccLogFolder eccLog;
  if (Status s = prepareEccDirectories(folders.logFolder.get(), request.logDirectory, eccLog); s.failed()) {
    return endWith(s);
  }
  outcome.eccLogFolder = std::move(eccLog.folder);

  if (event.value().eventKind != "CRCT") return endWith(Status::error("Error: Invalid argument(not 1BIT err).\n"));
  const UnitDecoder* unit = findUnitDecoder(event.value().unitCode);
  if (unit == nullptr) return endWith(Status::error("Error: Invalid argument(not 1BIT err UNIT).\n"));
  const UnitEventPlace place{request, folders.eventFolder.get(), eccLog.path, outcome.eccLogFolder.get(),
                             csvPrefix.value()};
  return endWith(recordUnitEvent(*unit, place, event.value().errorCode, identityRow(event.value(), ids), messages,
                                 outcome.eventFileMissing));
}

}  // namespace krlog::ecc_record
