#include "analysis/report/notes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/report/note_first_event_table.h"
#include "analysis/report/note_init_step_table.h"
#include "analysis/report/note_output.h"
#include "analysis/report/note_rule_matcher.h"
#include "analysis/report/sensor_alert.h"

namespace krlog::analysis {
namespace {

constexpr std::size_t kStepWordIndex = 2;       // register 805010D0
constexpr std::size_t kStepWordNextIndex = 3;   // register 805010D8
constexpr std::string_view kNormalStatus = "ST=0000";
constexpr std::string_view kNoNote = "not_disp_note";

// The ErrorCode as a number when it is two hexadecimal digits.
std::optional<unsigned> errorCodeNumber(std::string_view errorCode) {
  if (errorCode.size() != 2) {
    return std::nullopt;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(errorCode.data(), errorCode.data() + 2, value, 16);
  if (error != std::errc() || end != errorCode.data() + 2) {
    return std::nullopt;
  }
  return value;
}

bool holdsBit(const ErrorBitList& errorBits, ErrorBit wanted) {
  return std::find(errorBits.begin(), errorBits.end(), wanted) != errorBits.end();
}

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

void appendInitFailure(const AnalysisState& state, NoteLines& out) {
  out.plain("Initialization failure");
  const std::string& stepWord = state.eifRegisters[kStepWordIndex].valueText;
  if (stepWord.empty()) {
    return;
  }
  const std::string_view step = initStepText(stepWord);
  std::string stepLine(step);
  stepLine.push_back(' ');
  if (!step.empty()) {
    stepLine.append(detectionText(stepWord));
  }
  out.detail(stepLine);
  out.detail(logDataText("(Log data: ", stepWord, state.eifRegisters[kStepWordNextIndex].valueText));
}

// One unit note for each unit with a note whose code a row of `rules` names.
// Returns whether any was added.
bool appendUnitNotes(const SuspectList& suspects, const NoteRuleSet& rules, NoteLines& out) {
  bool added = false;
  for (const SuspectUnit& unit : suspects) {
    if (unit.noteText.empty() || unit.noteText.starts_with(kNoNote)) {
      continue;
    }
    if (const char* failureText = rules.lastMatch(unit.code)) {
      out.unitNote(failureText, unit.noteText);
      added = true;
    }
  }
  return added;
}

}  // namespace

bool isFollowUpEvent(const std::string& errorCode, const ErrorBitList& errorBits) {
  const std::optional<unsigned> code = errorCodeNumber(errorCode);
  if (!code) {
    return false;
  }
  for (const FirstEventRule& rule : kFirstEventTable) {
    if (*code < rule.firstCode || *code > rule.lastCode) {
      continue;
    }
    const auto unitBit = static_cast<std::uint8_t>(rule.unitBitBase + (*code - rule.firstCode));
    const bool first = (!rule.hasCommonBit || holdsBit(errorBits, rule.commonBit)) &&
                       holdsBit(errorBits, ErrorBit{rule.unitAddress, unitBit});
    return !first;
  }
  return false;
}

OutputLines eventNotes(const AnalysisState& state, const SuspectList& suspects,
                                   const NoteFlags& flags, const EvlParity& evlParity) {
  NoteLines out(state.outputMode);
  const std::string& code = state.errorCode;
  const bool normalStatus = state.summary.status == kNormalStatus;
  const bool initFailure = errorCodeIs(code, "d1");

  if (initFailure) {
    appendInitFailure(state, out);
  }

  // The event's own branch; the first that applies is taken.
  if (errorCodeIs(code, "d2") || errorCodeIs(code, "d3") || errorCodeIs(code, "d4")) {
    out.plain("HeartBeat Failure");
    out.advicePair();
    return out.take();
  }
  if (errorCodeIs(code, "d0")) {
    out.plain("PCI bus Link Down");
    out.advicePair();
    return out.take();
  }
  if (initFailure && (!state.causeFound || !normalStatus)) {
    out.emptyLine();
    out.advicePair();
    return out.take();
  }
  if (!normalStatus || state.dumpNames.empty() || !state.causeFound) {
    out.advicePair();
    return out.take();
  }
  if (state.category == "ERR_INIT") {
    out.emptyLine();
    out.advicePair();
  }

  if (out.console() && (state.primaryCodeCount > 0 || state.secondaryCodeCount > 0) &&
      isFollowUpEvent(code, state.errorBits)) {
    out.plain("(Not 1st event.)");
  }

  bool failureNoted = appendUnitNotes(suspects, unitFailureRules(), out);
  if (flags.envErr4 || flags.envErr5) {
    failureNoted = appendUnitNotes(suspects, environmentRules(), out) || failureNoted;
  }

  if (out.console() && normalStatus) {
    for (int core = 0; core < kCoreCount; ++core) {
      const auto k = static_cast<std::size_t>(core);
      if ((flags.eia4[k] || flags.eia5[k]) && evlParity[k]) {
        out.detail("AVSDEP_EVL_Parity_Error[CORE#" + std::to_string(core) + "]");
      }
    }
  }

  appendSensorAlert(state, flags, out);
  if (failureNoted) {
    out.emptyLine();
  }

  if (appendUnitNotes(suspects, correctableRules(), out)) {
    out.emptyLine();
  }
  return out.take();
}

}  // namespace krlog::analysis
