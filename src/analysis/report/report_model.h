#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/card_info.h"
#include "analysis/core/definition_entry.h"

namespace krlog::analysis {

// The analysis result as data: what the report stage found, in the order it
// is told. The renderers alone decide how each part looks in their output.

// How the blame is shared between the card and the host server.
enum class ShareSplit { OWN, SPLIT_95_5, SPLIT_90_10, SPLIT_25_75 };

// The host server's row of a split.
inline constexpr std::string_view kHostUnitCode = "KH";
inline constexpr std::string_view kHostUnitName = "Other(MB,PCIe-riser,CPU etc)";

// The card's and the host server's percent in a split.
struct SplitShares {
  int card;
  int host;
};

// The shares of `split`; none for OWN, where each unit keeps its own percent.
constexpr std::optional<SplitShares> splitShares(ShareSplit split) {
  switch (split) {
    case ShareSplit::OWN: return std::nullopt;
    case ShareSplit::SPLIT_95_5: return SplitShares{95, 5};
    case ShareSplit::SPLIT_90_10: return SplitShares{90, 10};
    case ShareSplit::SPLIT_25_75: return SplitShares{25, 75};
  }
  return std::nullopt;
}

// Which event the result is about.
struct ReportHeading {
  std::string timeText;      // "YYMMDD,hh:mm:ss"
  std::string logNumber;
  std::string cardNumber;
  std::string consoleTitle;  // names the unit: "ERROR CORE [CORE10]"; may be empty
  std::string syslogTitle;   // shows the ErrorCode: "ERROR CORE [0A]"; may be empty
};

// A suspected unit with a percent of its own (in practice the card). Texts are
// cut to their widths: code 16, name 28, serial 13, bus id 26 characters.
struct ReportUnit {
  std::string code;
  int percent = 0;
  std::string name;
  std::string serial;
  std::string busId;

  friend bool operator==(const ReportUnit&, const ReportUnit&) = default;
};

// The suspected units with their shares.
struct SuspectTable {
  ShareSplit split = ShareSplit::OWN;
  std::vector<ReportUnit> units;  // in the order of the fault code list
};

// A sensor alert decoded from the two EIF words: the alert word (register
// 805080F0: rail alert mask in digits 12-14, alert kind in digits 15-16) and
// the sensor word (register 805080F8: sensor id in digits 1-2, raw reading in
// digits 3-6). Digits count from 1, the most significant first.
struct SensorAlert {
  std::string alertWord;
  std::string sensorWord;
  std::string kindLine;                 // empty for kinds without one
  std::string alertTitle;               // empty unless a sensor row matched
  std::string valueText;                // empty unless a sensor row matched
  std::vector<std::string> railAlerts;  // most significant rail first
};

enum class NoteKind {
  eventFailure,      // text: what the event itself reports as failed
  initStep,          // text: the initialisation step that failed ("" when unknown);
                     // detail: how the failure was detected ("" when unknown)
  initLogData,       // words: the step word and the word after it ("" when not dumped)
  advice,            // text: one thing the operator is asked to check
  notFirstEvent,     // text: the event follows an earlier one of the same block
  unitFailure,       // unitCode; text: the failure the unit's code stands for;
                     // detail: the unit's note from the FRU table
  correctableError,  // as unitFailure, for a correctable error
  parityError,       // core: a core whose vector register parity failed
  sensorAlert,       // alert: the decoded sensor alert
  precedingLog,      // text: the event is told in the preceding log
  groupEnd,          // ends a group of notes
};

// One note of the result. Only the fields its kind names are set.
struct ReportNote {
  // A note of `noteKind` with every other field empty.
  ReportNote(NoteKind noteKind = NoteKind::groupEnd) : kind(noteKind) {}

  NoteKind kind;
  std::string text;
  std::string detail;
  std::string unitCode;
  int core = 0;
  std::array<std::string, 2> words;
  std::shared_ptr<const SensorAlert> alert;  // set in a sensorAlert note
};

// What the result says about the analysis itself, after the notes.
enum class NoticeKind {
  errorBitsCut,  // more error bits were set than the analysis holds
};

// The notice as both output forms show it.
std::string_view noticeText(NoticeKind kind);

// What the log summary and the archive's name say of the event besides its
// heading. The console and the system log show none of it but through the title.
struct ReportEventFacts {
  std::string category;   // the archive's, e.g. "ERR_CORE"; empty in the short result
  std::string errorCode;  // the archive's, as its name writes it; empty in the short result
  std::string eventName;  // the log summary's; set in the short result only
  std::string status;     // the log summary's, e.g. "ST=0000"
};

// A root cause the chaining reached: its definition, and how many places of
// the chaining's result it took in a row (one per path that led down to it).
// The definition's texts are views of the run's definition table, which
// outlives the rendering of the report.
struct RootCause {
  DefinitionEntry definition;
  std::size_t paths = 1;
};

// What the analysis worked on and found, carried as data for the output forms
// that show it; the console and the system log do not.
struct AnalysisFacts {
  std::size_t errorBitCount = 0;   // distinct error bits the dumps set (at most the list's capacity)
  std::vector<RootCause> rootCauses;  // in the chaining's order
  // The fault codes in list order; views of the run's fault code list, which
  // outlives the rendering of the report.
  std::vector<std::string_view> faultCodes;
};

struct ReportModel {
  ReportHeading heading;
  // None in the short result of an event that an earlier log tells.
  std::optional<SuspectTable> table;
  std::vector<ReportNote> notes;
  std::vector<NoticeKind> notices;

  ReportEventFacts event;
  std::optional<CardInfo> card;          // as INFO.txt gives it, uncut; none in the short result
  std::optional<AnalysisFacts> analysis;  // none in the short result
};

}  // namespace krlog::analysis
