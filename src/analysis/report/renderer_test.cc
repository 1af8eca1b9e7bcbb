/*
 * Checks the exact text, order and channel of what the console and system log renderers return,
 * for run messages and for whole reports. Each case goes through a fresh renderer of both kinds,
 * and transcript() flattens the returned lines into one string, so a line on the wrong channel
 * fails just as a wrong character does. The models are filled in by hand or come from
 * precedingLogReport, which keeps FRU tables and fault code lists out of these tests. Expectations
 * are non-fatal, so one failing case does not hide those after it.
 */
#include "analysis/report/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/report/report.h"

namespace krlog::analysis {
namespace {

// Every line joined, each marked with its channel: "E:" standard error, "S:"
// system log, "O:" standard output.
std::string transcript(const OutputLines& lines) {
  std::string text;
  for (const OutputLine& line : lines) {
    // A channel that is neither standard error nor the system log falls through to "O:".
    text += line.channel == Channel::standardError ? "E:" : line.channel == Channel::systemLog ? "S:" : "O:";
    text += line.text;
    // System log texts are expected without a line break, so one is added here to keep the entries
    // apart. Console texts carry their own, and a missing one shows up as a mismatch.
    if (line.channel == Channel::systemLog) text += '\n';
  }
  return text;
}

// One message kind with the transcript expected from each renderer.
struct MessageCase {
  MessageKind kind;
  std::string console;
  std::string syslog;
};

TEST(RendererTest, EveryMessageInBothForms) {
  // Shared by both forms, because the messages that end with it are expected on standard error
  // even from the system log renderer.
  const std::string usage =
      "E:        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n";
  // In the first two cases the system log form equals the console form, without any "S:" line.
  // From logNumberMissing on the forms part: each system log line starts with "LOG_NO.00042: " and
  // continuation lines lose their eight-space indent. programFileOpen and fruTableOpen share one
  // text. The empty strings of patternInvalid demand no lines at all, since even an empty line
  // would leave its channel mark in the transcript.
  const MessageCase cases[] = {
      {MessageKind::wrongArguments, "E:Error : Wrong arguments.\nE:        Please check arguments.\n" + usage,
       "E:Error : Wrong arguments.\nE:        Please check arguments.\n" + usage},
      {MessageKind::summaryFileMissing,
       "E:Error : Not found log summary file in the log directory.\nE:        Please check arguments.\n" + usage,
       "E:Error : Not found log summary file in the log directory.\nE:        Please check arguments.\n" + usage},
      {MessageKind::logNumberMissing,
       "E:Error : Not found log number in the log summary file.\n"
       "E:        Please check log number.(log number:00000 - 99999)\n",
       "S:LOG_NO.00042: Error : Not found log number in the log summary file.\n"
       "S:LOG_NO.00042: Please check log number.(log number:00000 - 99999)\n"},
      {MessageKind::programFileOpen, "E:Error : Program file open error.\n",
       "S:LOG_NO.00042: Error : Program file open error.\n"},
      {MessageKind::logDirectoryOpen, "E:Error : Log data directory open error.\n",
       "S:LOG_NO.00042: Error : Log data directory open error.\n"},
      {MessageKind::archiveMissing,
       "E:Error : Not found log data file in the log directory.\n"
       "E:        Please check whether there is a log data file in the log directory.\n",
       "S:LOG_NO.00042: Error : Not found log data file in the log directory.\n"
       "S:LOG_NO.00042: Please check whether there is a log data file in the log directory.\n"},
      {MessageKind::fruTableOpen, "E:Error : Program file open error.\n",
       "S:LOG_NO.00042: Error : Program file open error.\n"},
      {MessageKind::patternInvalid, "", ""},
  };
  for (const MessageCase& c : cases) {
    // The detail stays empty, as none of these kinds is expected to show one.
    const RunMessage message{c.kind, "00042", ""};
    // The kind is cast to a number because a scoped enum does not print by itself; the number
    // tells which case failed.
    EXPECT_EQ(transcript(ConsoleRenderer().message(message)), c.console) << static_cast<int>(c.kind);
    EXPECT_EQ(transcript(SyslogRenderer().message(message)), c.syslog) << static_cast<int>(c.kind);
  }
}

// The detail follows the fixed text after ": " and comes before the line break. The one-digit log
// number also shows that the system log prefix takes the number as it is, "LOG_NO.7", without
// padding.
TEST(RendererTest, DetailEndsTheFirstLine) {
  const RunMessage message{MessageKind::archiveUnreadable, "7", "/var/log/x/a.tbz2"};
  EXPECT_EQ(transcript(ConsoleRenderer().message(message)), "E:Error : Log data file cannot be read: /var/log/x/a.tbz2\n");
  EXPECT_EQ(transcript(SyslogRenderer().message(message)),
            "S:LOG_NO.7: Error : Log data file cannot be read: /var/log/x/a.tbz2\n");
}

// Builds a note whose kind uses only text and, if given, detail; the other fields keep their empty
// defaults.
ReportNote textNote(NoteKind kind, std::string text, std::string detail = "") {
  ReportNote note{kind};
  note.text = std::move(text);
  note.detail = std::move(detail);
  return note;
}

// Builds a unitFailure or correctableError note: the failure goes into text and the FRU table's
// note into detail. The code is set as in a real report, though no expected output contains it.
ReportNote unitNote(NoteKind kind, std::string code, std::string failure, std::string unitNoteText) {
  ReportNote note = textNote(kind, std::move(failure), std::move(unitNoteText));
  note.unitCode = std::move(code);
  return note;
}

// The percent of 100 is the unit's own share. It is shown as such under OWN and must give way to
// the split's share otherwise.
const ReportUnit kCard{"KR", 100, "KR-Board-A", "SN0001", "0000:3b:00.0"};
// The level mark, the column heads and the rule, expected directly after the "Log No." line of
// each report that has a table.
const std::string kTableHead = "O:" + std::string(66, ' ') + "<LEVEL=FRU>\n" +
                               "O:    UNIT                 %   NAME                        SERIAL NO.   BUS ID\n" +
                               "O:" + std::string(80, '-') + "\n";
// Columns are padded to fixed widths, so the trailing spaces count: the serial "SN0001" is
// followed by seven spaces to fill 13 columns, and the bus ID is padded as well.
const std::string kCardRow100 =
    "O:    KR                 100   KR-Board-A                  SN0001       0000:3b:00.0              \n";
// The system log's counterpart of the table, expected as the last line when the model has a unit.
// It shows no percent, so it is the same for every split.
const std::string kCardLine = "KR card: KR-Board-A   serial no: SN0001   Bus ID: 0000:3b:00.0 \n";

// One model with both expected transcripts; the name is printed when a comparison fails.
struct ReportCase {
  const char* name;
  ReportModel model;
  std::string console;
  std::string syslog;
};

// Builds the cases at run time, since the models hold strings, vectors and shared pointers. Each
// pushed model is a copy.
std::vector<ReportCase> reportCases() {
  std::vector<ReportCase> cases;

  ReportModel own;
  // The two titles differ on purpose, "[CORE03]" against "[03]", so a renderer that takes the
  // wrong one fails.
  own.heading = {"261216,08:04:19", "00042", "1", "ERROR CORE [CORE03]", "ERROR CORE [03]"};
  own.table = SuspectTable{ShareSplit::OWN, {kCard}};
  ReportNote parity{NoteKind::parityError};
  parity.core = 3;
  // On the console a unit's detail and the parity line are indented one column deeper than the
  // failure, and each groupEnd becomes an empty line. The system log keeps only the two failure
  // texts of these notes: the "Not 1st event" remark, the details, the parity line and the group
  // ends leave no trace there.
  own.notes = {textNote(NoteKind::notFirstEvent, "(Not 1st event.)"),
               unitNote(NoteKind::unitFailure, "V3SP01Z2", "CORE03 Scalar Processor failure", "EIA30A.5 unit"),
               parity,
               {NoteKind::groupEnd},
               unitNote(NoteKind::correctableError, "VLLLLS3", "Last Level Cache03 Correctable Error", "EIL3"),
               {NoteKind::groupEnd}};
  // The notice is expected after all notes, followed by an empty line on the console and by the
  // card line in the system log.
  own.notices = {NoticeKind::errorBitsCut};
  const std::string notice =
      "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed.";
  cases.push_back({"own share, unit notes, parity, notice", own,
                   "O:261216,08:04:19   00042  KR1 ERROR CORE [CORE03]\nO:\nO:<Log No.00042 Korrin 3.0 Analysis Result>\n" +
                       kTableHead + kCardRow100 +
                       "O:\n"
                       "O:    Note:\n"
                       "O:         (Not 1st event.)\n"
                       "O:         CORE03 Scalar Processor failure\n"
                       "O:          EIA30A.5 unit\n"
                       "O:          AVSDEP_EVL_Parity_Error[CORE#3]\n"
                       "O:\n"
                       "O:         Last Level Cache03 Correctable Error\n"
                       "O:          EIL3\n"
                       "O:\n"
                       "O:         " + notice + "\nO:\n",
                   "S:LOG_NO.00042: KR1: ERROR CORE [03]\n"
                   "S:LOG_NO.00042: KR1: CORE03 Scalar Processor failure\n"
                   "S:LOG_NO.00042: KR1: Last Level Cache03 Correctable Error\n"
                   "S:LOG_NO.00042: KR1: " + notice + "\n"
                   "S:LOG_NO.00042: KR1: " + kCardLine});

  ReportModel split;
  // Both values are shorter than usual to test the padding. The 14-character time gets one leading
  // space, and "123" is right-aligned, as in "No.  123" with its five columns. The system log
  // prefix stays unpadded.
  split.heading = {"261216,08:04:1", "123", "0", "ERROR INIT", "ERROR INIT"};
  // The card's row must show 90 instead of its own 100, and a host row with the remaining 10
  // follows it.
  split.table = SuspectTable{ShareSplit::SPLIT_90_10, {kCard}};
  ReportNote logData{NoteKind::initLogData};
  // A word of 16 digits is shown as two groups of eight; the empty second word becomes two groups
  // of dashes.
  logData.words = {"03021F000000000E", ""};
  ReportNote alert{NoteKind::sensorAlert};
  // The decoded fields are given by hand, so nothing here depends on the sensor tables. The title
  // and value are empty and must not leave empty lines between the kind line and the rail alerts.
  alert.alert = std::make_shared<const SensorAlert>(
      SensorAlert{"000000000008018A", "0105DC0000000000", "Polling ERROR", "", "", {"PLL_VDD ALERT", "CORE VDD ALERT"}});
  // The step's detail stays on the step's line, unlike a unit's detail. It brings its own leading
  // space, which together with the separator gives the two spaces expected. No groupEnd follows
  // the alert, so the console output ends without an empty line.
  split.notes = {textNote(NoteKind::eventFailure, "Initialization failure"),
                 textNote(NoteKind::initStep, "3.2.31 Download SBus Master firmware", " (Status error detection)"),
                 logData,
                 {NoteKind::groupEnd},
                 textNote(NoteKind::advice, "Please check LED."),
                 {NoteKind::groupEnd},
                 alert};
  cases.push_back({"split, initialisation notes, sensor alert", split,
                   "O: 261216,08:04:1     123  KR0 ERROR INIT\nO:\nO:<Log No.  123 Korrin 3.0 Analysis Result>\n" +
                       kTableHead +
                       "O:    KR                  90   KR-Board-A                  SN0001       0000:3b:00.0              \n"
                       "O:    KH                  10   Other(MB,PCIe-riser,CPU etc)\n"
                       "O:\n"
                       "O:    Note:\n"
                       "O:         Initialization failure\n"
                       "O:          3.2.31 Download SBus Master firmware  (Status error detection)\n"
                       "O:          (Log data: 03021F00 0000000E -------- --------)\n"
                       "O:\n"
                       "O:         Please check LED.\n"
                       "O:\n"
                       "O:          (Log data : 00000000 0008018A 0105DC00 00000000)\n"
                       "O:          Polling ERROR\n"
                       "O:          PLL_VDD ALERT\n"
                       "O:          CORE VDD ALERT\n",
                   "S:LOG_NO.123: KR0: ERROR INIT\n"
                   "S:LOG_NO.123: KR0: Initialization failure\n"
                   "S:LOG_NO.123: KR0: 3.2.31 Download SBus Master firmware  (Status error detection)\n"
                   "S:LOG_NO.123: KR0: (Log data: 03021F00 0000000E -------- --------)\n"
                   "S:LOG_NO.123: KR0: Please check LED.\n"
                   "S:LOG_NO.123: KR0: (Log data : 00000000 0008018A 0105DC00 00000000)\n"
                   "S:LOG_NO.123: KR0: Polling ERROR\n"
                   "S:LOG_NO.123: KR0: PLL_VDD ALERT\n"
                   "S:LOG_NO.123: KR0: CORE VDD ALERT\n"
                   "S:LOG_NO.123: KR0: " + kCardLine});

  ReportModel empty;
  // A time without digits is still padded to 15 columns, and the empty titles leave the space
  // after "KR3" in place.
  empty.heading = {",::", "00007", "3", "", ""};
  // Without a unit the host row still appears with its 75 percent, and the "Note:" head is printed
  // although there are no notes. The system log has no card line then.
  empty.table = SuspectTable{ShareSplit::SPLIT_25_75, {}};
  cases.push_back({"no unit, no title, no note", empty,
                   "O:            ,::   00007  KR3 \nO:\nO:<Log No.00007 Korrin 3.0 Analysis Result>\n" + kTableHead +
                       "O:    KH                  75   Other(MB,PCIe-riser,CPU etc)\n"
                       "O:\n"
                       "O:    Note:\n",
                   "S:LOG_NO.00007: KR3: \n"});

  // This model has no table, so the column heads, the rows and the system log's card line are all
  // absent. The closing empty line comes from the groupEnd that precedingLogReport adds.
  cases.push_back({"the preceding log tells the event",
                   precedingLogReport("261215,23:59:01", "00041", "2", "ERROR_LINK"),
                   "O:261215,23:59:01   00041  KR2 ERROR LINK\nO:\nO:<Log No.00041 Korrin 3.0 Analysis Result>\n"
                   "O:\n"
                   "O:    Note:\n"
                   "O:         Please refer to the preceding log.\n"
                   "O:\n",
                   "S:LOG_NO.00041: KR2: ERROR LINK\n"
                   "S:LOG_NO.00041: KR2: Please refer to the preceding log.\n"});

  // A log number wider than its columns pushes the line on; an unknown event
  // has no title.
  cases.push_back({"a long log number and no title",
                   precedingLogReport("261216,08:04:19", "1234567", "1", "NOT_AN_EVENT"),
                   "O:261216,08:04:19  1234567  KR1 \nO:\nO:<Log No.1234567 Korrin 3.0 Analysis Result>\n"
                   "O:\n"
                   "O:    Note:\n"
                   "O:         Please refer to the preceding log.\n"
                   "O:\n",
                   "S:LOG_NO.1234567: KR1: \n"
                   "S:LOG_NO.1234567: KR1: Please refer to the preceding log.\n"});
  return cases;
}

TEST(RendererTest, EveryReportInBothForms) {
  // The vector returned here lives until the loop ends, so the references to its cases stay valid.
  for (const ReportCase& c : reportCases()) {
    EXPECT_EQ(transcript(ConsoleRenderer().report(c.model)), c.console) << c.name;
    EXPECT_EQ(transcript(SyslogRenderer().report(c.model)), c.syslog) << c.name;
  }
}

}  // namespace
}  // namespace krlog::analysis
