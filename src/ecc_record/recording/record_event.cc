#include "ecc_record/recording/record_event.h"

#include <fcntl.h>

#include <string>
#include <utility>

#include "ecc_record/recording/capacity.h"
#include "ecc_record/recording/card_ids.h"
#include "ecc_record/command_line.h"
#include "ecc_record/recording/ecc_log_files.h"
#include "ecc_record/recording/event_name.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/register_dump.h"

namespace krlog::ecc_record {
namespace {

// Takes the event name apart into the state and the row's identity fields.
Status takeEventName(RecorderState& state, const CardIds& ids, EccRecord& record) {
  EventName event = splitEventName(state.errorLogName);
  if (Status s = checkLength("card id", event.cardId, kCardIdCapacity); s.failed()) return s;
  if (Status s = checkLength("event time stamp", event.eventStamp, kEventStampCapacity); s.failed()) return s;
  if (Status s = checkLength("log number", event.logNumber, kLogNumberCapacity); s.failed()) return s;
  state.cardId = std::move(event.cardId);
  state.eventStamp = std::move(event.eventStamp);
  state.logNumber = std::move(event.logNumber);
  state.eventKind = std::move(event.eventKind);
  state.unitCode = std::move(event.unitCode);
  state.errorCode = event.errorCode;
  record.date = state.eventStamp;
  record.krNo = state.cardId;
  record.errNo = state.logNumber;
  record.cpuId = ids.chipSerial;
  return Status::success();
}

// A file of the event's folder as messages name it.
std::string eventPath(const RecorderState& state, const std::string& name) {
  return state.logDirectory + "/" + state.errorLogName + "/" + name;
}

// The log folder and the event's folder in it, the latter never through a
// link. A folder that cannot be opened stays closed: its files then cannot
// be opened either.
void openEventFolder(RecorderState& state) {
  state.logFolder = UniqueFd(::open(state.logDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  state.eventFolder = openFolderAt(state.logFolder.get(), state.errorLogName);
}

}  // namespace

Status recordUnitEvent(const UnitDecoder& unit, RecorderState& state, EccRecord& record, MessageList& messages) {
  const std::string dumpName(unit.dumpName);
  const std::string csvName = state.csvPrefix + "_" + std::string(unit.csvName) + ".csv";
  state.csvPath = state.eccLogDirectory + "/" + csvName;
  if (Status s = checkLength("ECC log path", state.csvPath, kCsvPathCapacity); s.failed()) return s;

  RecorderDump dump;
  const std::string dumpPath = eventPath(state, dumpName);
  if (Status s = loadDump(state.eventFolder.get(), dumpName, dumpPath, dump, messages, &state.eventFileMissing);
      s.failed()) {
    return s;
  }
  const RegisterReader rd(dump, messages);
  if (Status s = unit.decode(rd, state.errorCode, record); s.failed()) return s;
  return appendEccRecord(state.eccLogFolder.get(), csvName, state.csvPath, record, state.beforeAppend,
                         state.csvLockDeadline);
}

Status runRecorder(std::span<const std::string_view> arguments, RecorderState& state, MessageList& messages) {
  if (Status s = parseCommandLine(arguments, state); s.failed()) return s;

  if (Status s = checkEventFolderName(state.errorLogName); s.failed()) return s;
  openEventFolder(state);

  // INFO.txt is read before the event name is taken apart, so that a missing
  // file is reported for any name.
  CardIds ids;
  if (Status s =
          readCardIds(state.eventFolder.get(), "INFO.txt", eventPath(state, "INFO.txt"), ids, &state.eventFileMissing);
      s.failed()) {
    return s;
  }

  EccRecord record;
  if (Status s = takeEventName(state, ids, record); s.failed()) return s;
  state.csvPrefix = ids.boardName + "_" + ids.boardSerial;
  if (Status s = checkLength("board name and serial number", state.csvPrefix, kCsvPrefixCapacity); s.failed()) {
    return s;
  }

  // The directories are prepared for every event, recorded or not.
  if (Status s = prepareEccDirectories(state); s.failed()) return s;

  if (state.eventKind != "CRCT") return Status::error("Error: Invalid argument(not 1BIT err).\n");
  const UnitDecoder* unit = findUnitDecoder(state.unitCode);
  if (unit == nullptr) return Status::error("Error: Invalid argument(not 1BIT err UNIT).\n");
  return recordUnitEvent(*unit, state, record, messages);
}

}  // namespace krlog::ecc_record
