/*
 * Builds the ordered list of notes that explains one event, from its error code, status, registers
 * and error bits and from the suspect units. Heartbeat, link and initialization codes, and events
 * without a normal status, dumps or a found cause, end early with general advice. Other events go
 * on to unit failures looked up in the rule tables, parity errors, the sensor alert and
 * correctable errors. The order of the appends is the order of the result, and group ends mark
 * where a block of notes closes.
 */
#include "analysis/report/notes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/core/error_code.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/text_fields.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/note_first_event_table.h"
#include "analysis/report/note_init_step_table.h"
#include "analysis/report/note_rule_matcher.h"
#include "analysis/report/sensor_alert.h"

namespace krlog::analysis {
namespace {

constexpr std::size_t kStepWordIndex = 2;       // register 805010D0
constexpr std::size_t kStepWordNextIndex = 3;   // register 805010D8

bool holdsBit(std::span<const ErrorBit> errorBits, ErrorBit wanted) {
  return std::find(errorBits.begin(), errorBits.end(), wanted) != errorBits.end();
}

// Only the first six characters of the word select the step; an unknown key gives an empty text,
// which the caller uses to leave out the detection detail.
std::string_view initStepText(std::string_view stepWord) {
  const std::string_view key = stepWord.substr(0, 6);
  for (const InitStep& step : kInitStepTable) {
    if (key == step.key) {
      return step.text;
    }
  }
  return {};
}

// Even last digits are reported by the status check, odd ones by the SBus.
std::string_view detectionText(std::string_view stepWord) {
  // The digit that decides is the sixteenth, so a shorter or missing word gives no text. A word
  // ending in 5 is odd and gives the SBUS text.
  if (stepWord.size() < 16) {
    return {};
  }
  const char last = stepWord[15];
  if (std::string_view("02468ACE").find(last) != std::string_view::npos) {
    return " (Status error detection)";
  }
  if (std::string_view("13579BDF").find(last) != std::string_view::npos) {
    return " (SBUS error detection)";
  }
  return {};
}

// The text of register `index` of `eifRegisters`; empty when the dumps did
// not hold it.
std::string_view registerValue(std::span<const EifRegister> eifRegisters, std::size_t index) {
  return index < eifRegisters.size() ? std::string_view(eifRegisters[index].valueText) : std::string_view();
}

void addText(std::vector<ReportNote>& notes, NoteKind kind, std::string_view text) {
  notes.emplace_back(kind).text = text;
}

// What the operator is asked to check when the event names no unit.
void addAdvice(std::vector<ReportNote>& notes) {
  addText(notes, NoteKind::advice, "There may be a problem on the power supply or the PCI bus.");
  addText(notes, NoteKind::advice, "Please check LED.");
  notes.emplace_back(NoteKind::groupEnd);
}

// Adds the headline in any case, but the step and log data notes only when the step register was
// held. An unknown step still adds its note, with empty text and detail.
void appendInitFailure(const ReportEvent& event, std::vector<ReportNote>& notes) {
  addText(notes, NoteKind::eventFailure, "Initialization failure");
  const std::string_view stepWord = registerValue(event.eifRegisters, kStepWordIndex);
  if (stepWord.empty()) {
    return;
  }
  ReportNote step{NoteKind::initStep};
  step.text = initStepText(stepWord);
  if (!step.text.empty()) {
    step.detail = detectionText(stepWord);
  }
  notes.push_back(std::move(step));
  ReportNote logData{NoteKind::initLogData};
  // The second word may be empty while the first is not; it is passed on empty rather than
  // dropping the log data.
  logData.words = {std::string(stepWord), std::string(registerValue(event.eifRegisters, kStepWordNextIndex))};
  notes.push_back(std::move(logData));
}

// One note of `kind` for each unit with a note whose code a row of `rules`
// names. Returns whether any was added.
bool appendUnitNotes(const SuspectList& suspects, const NoteRuleSet& rules, NoteKind kind,
                     std::vector<ReportNote>& notes) {
  bool added = false;
  for (const SuspectUnit& unit : suspects) {
    // Units without a note, or with one marked as hidden, are skipped before any pattern is run,
    // so they never count as added.
    if (unit.noteText.empty() || unit.noteText.starts_with(kHiddenNoteText)) {
      continue;
    }
    if (const char* failureText = rules.lastMatch(unit.code)) {
      ReportNote& note = notes.emplace_back(kind);
      note.unitCode = unit.code;
      note.text = failureText;
      note.detail = unit.noteText;
      added = true;
    }
  }
  return added;
}

}  // namespace

// True only when the code lies in a range of the table and the bits that would prove a first event
// are not all held. A code that does not parse or lies in no range gives false, so no claim is
// made about it.
bool isFollowUpEvent(std::string_view errorCode, std::span<const ErrorBit> errorBits) {
  const std::optional<std::uint8_t> code = parseErrorCode(errorCode);
  if (!code) {
    return false;
  }
  for (const FirstEventRule& rule : kFirstEventTable) {
    if (*code < rule.firstCode || *code > rule.lastCode) {
      continue;
    }
    // Code 0x32 lies in the row from 0x30 to 0x3f, so k is 2 and the unit's bit is 48 + 2 = 50 at
    // 0x80500310; that row also asks for bit 51 at 0x80500308.
    const auto unitBit = static_cast<std::uint8_t>(rule.unitBitBase + (*code - rule.firstCode));
    const bool first = (!rule.hasCommonBit || holdsBit(errorBits, rule.commonBit)) &&
                       holdsBit(errorBits, ErrorBit{rule.unitAddress, unitBit});
    // The ranges do not overlap, so the first row that contains the code settles the answer.
    return !first;
  }
  return false;
}

std::vector<ReportNote> eventNotes(const ReportEvent& event, const SuspectList& suspects,
                                   const NoteFlags& flags, const EvlParity& evlParity) {
  std::vector<ReportNote> notes;
  const std::string_view code = event.errorCode;
  const bool normalStatus = event.status == kNormalStatus;
  const bool initFailure = equalsIgnoringCase(code, "d1");

  // Done ahead of the branches below, so that the initialization notes lead the list whichever of
  // them returns.
  if (initFailure) {
    appendInitFailure(event, notes);
  }

  // The event's own branch; the first that applies is taken.
  if (equalsIgnoringCase(code, "d2") || equalsIgnoringCase(code, "d3") || equalsIgnoringCase(code, "d4")) {
    addText(notes, NoteKind::eventFailure, "HeartBeat Failure");
    addAdvice(notes);
    return notes;
  }
  if (equalsIgnoringCase(code, "d0")) {
    addText(notes, NoteKind::eventFailure, "PCI bus Link Down");
    addAdvice(notes);
    return notes;
  }
  // The group end separates the initialization notes from the advice, which closes its own group.
  if (initFailure && (!event.causeFound || !normalStatus)) {
    notes.emplace_back(NoteKind::groupEnd);
    addAdvice(notes);
    return notes;
  }
  if (!normalStatus || !event.dumpsRead || !event.causeFound) {
    addAdvice(notes);
    return notes;
  }
  // Unlike the branches above, this one does not return: the advice comes first and the unit notes
  // still follow.
  if (event.category == "ERR_INIT") {
    notes.emplace_back(NoteKind::groupEnd);
    addAdvice(notes);
  }

  if ((event.primaryCodeCount > 0 || event.secondaryCodeCount > 0) && isFollowUpEvent(code, event.errorBits)) {
    addText(notes, NoteKind::notFirstEvent, "(Not 1st event.)");
  }

  // Room for what follows: a note per unit from each of the three tables at
  // most, a parity note per core, the sensor alert's two notes and two group
  // ends.
  notes.reserve(notes.size() + 3 * suspects.size() + kCoreCount + 4);
  bool failureNoted = appendUnitNotes(suspects, unitFailureRules(), NoteKind::unitFailure, notes);
  if (flags.envErr4 || flags.envErr5) {
    // The call stands left of the || on purpose: with the operands swapped, an earlier unit
    // failure would short-circuit it and the environment notes would be lost.
    failureNoted = appendUnitNotes(suspects, environmentRules(), NoteKind::unitFailure, notes) || failureNoted;
  }

  for (int core = 0; core < kCoreCount; ++core) {
    const auto k = static_cast<std::size_t>(core);
    // Both sources must agree on the same core: a level 4 or 5 flag from the unit notes and the
    // parity bit from the event.
    if ((flags.eia4[k] || flags.eia5[k]) && evlParity[k]) notes.emplace_back(NoteKind::parityError).core = core;
  }

  appendSensorAlert(code, event.eifRegisters, flags, notes);
  // Depends on unit failure and environment notes alone; parity notes or a sensor alert without
  // them add no group end here.
  if (failureNoted) {
    notes.emplace_back(NoteKind::groupEnd);
  }

  // Correctable errors form a group of their own, closed only when a unit was added, so no empty
  // group appears.
  if (appendUnitNotes(suspects, correctableRules(), NoteKind::correctableError, notes)) {
    notes.emplace_back(NoteKind::groupEnd);
  }
  return notes;
}

}  // namespace krlog::analysis
