/*
 * Collects a run into one JSON document and writes it at the end. message() still returns its
 * console lines at once, but also records them for the error entry; report() fills the document
 * and returns nothing; finish() adds the error when the exit status is not zero and emits the
 * text. It therefore has to be called last. Keys keep the order in which they are inserted, so the
 * order of the assignments is the layout of the document.
 */
#include "analysis/report/json_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "analysis/report/note_text.h"

namespace krlog::analysis {

namespace {

using Json = nlohmann::ordered_json;

// The document's names of the kinds; they are part of its layout.
constexpr std::array<std::pair<MessageKind, std::string_view>, 11> kMessageKindNames = {{
    {MessageKind::wrongArguments, "wrongArguments"},
    {MessageKind::summaryFileMissing, "summaryFileMissing"},
    {MessageKind::logNumberMissing, "logNumberMissing"},
    {MessageKind::programFileOpen, "programFileOpen"},
    {MessageKind::logDirectoryOpen, "logDirectoryOpen"},
    {MessageKind::archiveMissing, "archiveMissing"},
    {MessageKind::archiveUnreadable, "archiveUnreadable"},
    {MessageKind::fruTableOpen, "fruTableOpen"},
    {MessageKind::patternInvalid, "patternInvalid"},
    {MessageKind::archivePassNotStarted, "archivePassNotStarted"},
    {MessageKind::outOfMemory, "outOfMemory"},
}};

// A group end has no name here because noteJson drops it before it looks one up.
constexpr std::array<std::pair<NoteKind, std::string_view>, 10> kNoteKindNames = {{
    {NoteKind::eventFailure, "eventFailure"},
    {NoteKind::initStep, "initStep"},
    {NoteKind::initLogData, "initLogData"},
    {NoteKind::advice, "advice"},
    {NoteKind::notFirstEvent, "notFirstEvent"},
    {NoteKind::unitFailure, "unitFailure"},
    {NoteKind::correctableError, "correctableError"},
    {NoteKind::parityError, "parityError"},
    {NoteKind::sensorAlert, "sensorAlert"},
    {NoteKind::precedingLog, "precedingLog"},
}};

constexpr std::array<std::pair<ShareSplit, std::string_view>, 4> kSplitNames = {{
    {ShareSplit::OWN, "own"},
    {ShareSplit::SPLIT_95_5, "95/5"},
    {ShareSplit::SPLIT_90_10, "90/10"},
    {ShareSplit::SPLIT_25_75, "25/75"},
}};

// Searches the table in order and gives an empty name for a kind it does not list, so a new kind
// needs its entry in the table or the document shows an empty string.
template <typename Kind, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Kind, std::string_view>, N>& names, Kind kind) {
  for (const auto& [known, name] : names) {
    if (known == kind) return name;
  }
  return {};
}

std::string hexAddress(std::uint32_t address) {
  // Eight digits and the terminating NUL. Small addresses are padded with zeros: 0x1A2B becomes
  // "00001A2B".
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address));
  return text;
}

// The card number comes from the heading and is there in every report; the board's data are added
// only when the card is known, and their keys are otherwise absent, not null.
Json cardJson(const ReportModel& report) {
  Json card{{"number", report.heading.cardNumber}};
  if (report.card) {
    card["boardName"] = report.card->boardName;
    card["serialNumber"] = report.card->boardSerial;
    card["busId"] = report.card->busId;
  }
  return card;
}

Json eventJson(const ReportModel& report) {
  Json event{{"time", report.heading.timeText}};
  // An analysed event is described by category and error code, any other by its event name, so a
  // reader of the document finds one form or the other.
  if (report.analysis) {
    event["category"] = report.event.category;
    event["errorCode"] = report.event.errorCode;
  } else {
    event["eventName"] = report.event.eventName;
  }
  event["status"] = report.event.status;
  event["titles"] = {{"console", report.heading.consoleTitle}, {"syslog", report.heading.syslogTitle}};
  return event;
}

// The definition table keeps the end of a description's line with it.
std::string_view withoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

Json rootCauseJson(const RootCause& cause) {
  const DefinitionEntry& entry = cause.definition;
  return {{"bitName", entry.bitName},
          {"caseNumber", entry.caseNumber},
          {"description", withoutLineEnd(entry.description)},
          {"address", hexAddress(entry.address)},
          {"bit", entry.bit},
          {"paths", cause.paths}};
}

Json suspectsJson(const SuspectTable& table) {
  // In a split, every unit shows the card's share whatever its own percentage: for 90/10 a unit of
  // 100 percent is written as 90 and the host as 10. Without a split each unit keeps its own
  // value.
  const std::optional<SplitShares> shares = splitShares(table.split);
  Json units = Json::array();
  for (const ReportUnit& unit : table.units) {
    units.push_back({{"unit", unit.code},
                     {"percent", shares ? shares->card : unit.percent},
                     {"name", unit.name},
                     {"serialNumber", unit.serial},
                     {"busId", unit.busId}});
  }
  // Stays null without a split, so the "host" key is present in both cases.
  Json host = nullptr;
  if (shares) host = {{"unit", kHostUnitCode}, {"percent", shares->host}, {"name", kHostUnitName}};
  return {{"split", nameOf(kSplitNames, table.split)}, {"units", std::move(units)}, {"host", std::move(host)}};
}

// Only the first of the alert's console lines is taken over as text; the other values come
// straight from the alert's fields. front() relies on sensorAlertLines returning at least one
// line.
Json sensorAlertJson(const SensorAlert& alert) {
  return {{"alertWord", alert.alertWord},
          {"sensorWord", alert.sensorWord},
          {"logData", sensorAlertLines(alert).front()},
          {"alertKind", alert.kindLine},
          {"sensorTitle", alert.alertTitle},
          {"value", alert.valueText},
          {"railAlerts", alert.railAlerts}};
}

// One note as a typed entry; nothing for a group end, which only spaces the
// console's lines.
std::optional<Json> noteJson(const ReportNote& note) {
  if (note.kind == NoteKind::groupEnd) return std::nullopt;
  Json entry{{"kind", nameOf(kNoteKindNames, note.kind)}};
  switch (note.kind) {
    case NoteKind::unitFailure:
    case NoteKind::correctableError:
      entry["unit"] = note.unitCode;
      entry["text"] = note.text;
      entry["detail"] = note.detail;
      break;
    case NoteKind::initStep: {
      // The console's blank in front of the detection is layout, not data.
      std::string_view detection = note.detail;
      // A detail that is empty or all blanks gives npos, and removing that many characters would
      // be undefined; the limit turns it into an empty text.
      detection.remove_prefix(std::min(detection.find_first_not_of(' '), detection.size()));
      entry["text"] = note.text;
      entry["detail"] = detection;
      break;
    }
    case NoteKind::initLogData:
      entry["words"] = note.words;
      // This kind and the parity error use the headline the console prints, next to the raw values
      // it is about.
      entry["text"] = noteHeadline(note);
      break;
    case NoteKind::parityError:
      entry["core"] = note.core;
      entry["text"] = noteHeadline(note);
      break;
    case NoteKind::sensorAlert:
      // Merges the alert's fields into the entry. The alert's own kind is named "alertKind" and so
      // does not overwrite "kind". Without alert data the entry holds its kind alone.
      if (note.alert) entry.update(sensorAlertJson(*note.alert));
      break;
    case NoteKind::eventFailure:
    case NoteKind::advice:
    case NoteKind::notFirstEvent:
    case NoteKind::precedingLog:
    // Not reached, since a group end has returned above; listed so that the switch names each
    // kind.
    case NoteKind::groupEnd:
      entry["text"] = note.text;
      break;
  }
  return entry;
}

Json notesJson(const ReportModel& report) {
  Json notes = Json::array();
  for (const ReportNote& note : report.notes) {
    if (std::optional<Json> entry = noteJson(note)) notes.push_back(std::move(*entry));
  }
  return notes;
}

Json noticesJson(const ReportModel& report) {
  Json notices = Json::array();
  for (NoticeKind notice : report.notices) {
    notices.push_back({{"kind", "errorBitsCut"}, {"text", noticeText(notice)}});
  }
  return notices;
}

}  // namespace

OutputLines JsonRenderer::message(const RunMessage& message) {
  OutputLines lines = ConsoleRenderer().message(message);
  // The first message decides the kind and log number of the error; later ones only add to its
  // text.
  if (!errorKind_) {
    errorKind_ = message.kind;
    errorLogNumber_ = message.logNumber;
  }
  for (const OutputLine& line : lines) errorText_ += line.text;
  return lines;
}

OutputLines JsonRenderer::report(const ReportModel& report) {
  // Starts a fresh object, which is also how finish() can tell that a report was made.
  report_ = Json{{"schemaVersion", kJsonSchemaVersion}};
  report_["logNumber"] = report.heading.logNumber;
  report_["card"] = cardJson(report);
  report_["event"] = eventJson(report);
  // Without an analysis these three keys are left out, so a missing bit count differs from a count
  // of zero.
  if (report.analysis) {
    const AnalysisFacts& facts = *report.analysis;
    report_["errorBitCount"] = facts.errorBitCount;
    Json causes = Json::array();
    for (const RootCause& cause : facts.rootCauses) causes.push_back(rootCauseJson(cause));
    report_["rootCauses"] = std::move(causes);
    report_["faultCodes"] = facts.faultCodes;
  }
  if (report.table) report_["suspects"] = suspectsJson(*report.table);
  report_["notes"] = notesJson(report);
  report_["notices"] = noticesJson(report);
  return {};
}

OutputLines JsonRenderer::finish(int exitStatus) {
  // A JSON value is null until something is assigned, so this is false when the run ended before
  // its report.
  const bool reported = report_.is_object();
  // The report is moved out of the member, so a second call would no longer find it.
  Json document = reported ? std::move(report_) : Json{{"schemaVersion", kJsonSchemaVersion}};
  // A report brings its log number from the heading; only without one does the number come from
  // the first message, if it had any.
  if (!reported && !errorLogNumber_.empty()) document["logNumber"] = errorLogNumber_;
  // With status 0 recorded messages stay out of the document; they have already been returned as
  // standard error lines.
  if (exitStatus != 0) {
    std::string text = errorText_;
    // Drops only the last newline; those between the lines of several messages remain.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    Json error = Json::object();
    // A run can fail without a message; the error then has no kind and an empty text, but still
    // its exit status.
    if (errorKind_) error["kind"] = nameOf(kMessageKindNames, *errorKind_);
    error["text"] = std::move(text);
    error["exitStatus"] = exitStatus;
    document["error"] = std::move(error);
  }
  // Texts from the card and the tables may hold bytes that are not UTF-8:
  // each becomes U+FFFD instead of ending the run with an exception.
  std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  OutputLines lines;
  lines.push_back({Channel::standardOutput, std::move(text)});
  return lines;
}

}  // namespace krlog::analysis
