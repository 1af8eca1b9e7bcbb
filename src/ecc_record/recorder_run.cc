#include "ecc_record/recorder_run.h"

#include <string>
#include <utility>

#include "ecc_record/capacity.h"
#include "ecc_record/card_ids.h"
#include "ecc_record/command_line.h"
#include "ecc_record/ecc_log_files.h"
#include "ecc_record/event_name.h"
#include "ecc_record/register_dump.h"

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

}  // namespace

Status recordUnitEvent(const UnitDecoder& unit, RecorderState& state, EccRecord& record, MessageList& messages) {
  const std::string dumpBase = state.logDirectory + "/" + state.errorLogName + "/" + std::string(unit.dumpName);
  state.csvPath = state.eccLogDirectory + "/" + state.csvPrefix + "_" + std::string(unit.csvName) + ".csv";
  if (Status s = checkLength("ECC log path", state.csvPath, kCsvPathCapacity); s.failed()) return s;

  RecorderDump dump;
  if (Status s = loadDump(dumpBase, dump, messages); s.failed()) return s;
  const RegisterReader rd(dump, messages);
  if (Status s = unit.decode(rd, state.errorCode, record); s.failed()) return s;
  return appendEccRecord(state.csvPath, record);
}

Status runRecorder(std::span<const std::string_view> arguments, RecorderState& state, MessageList& messages) {
  if (Status s = parseCommandLine(arguments, state); s.failed()) return s;

  // INFO.txt is read before the event name is looked at, so that a missing
  // file is reported for any name.
  CardIds ids;
  if (Status s = readCardIds(state.logDirectory + "/" + state.errorLogName + "/INFO.txt", ids); s.failed()) {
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
