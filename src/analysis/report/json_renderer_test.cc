/*
 * Checks the JSON that JsonRenderer writes by comparing whole documents, or pieces of them, as
 * text. fullModel() builds by hand a report with many kinds of content, and kFullDocument is what
 * it has to become. A test gives a fresh renderer a report or a message, then calls finish() with
 * the exit status, and written() splits the returned lines by channel. The order matters because
 * the document comes out of finish(), built from what the renderer kept from the earlier calls.
 */
#include "analysis/report/json_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/report/report.h"

namespace krlog::analysis {
namespace {

// Standard output and standard error of a renderer's lines, apart.
struct Written {
  std::string out;
  std::string err;
};

Written written(const OutputLines& lines) {
  Written w;
  // Lines of any channel but standard output land in err, so a line sent to the system log by
  // mistake would also fail a check on err.
  for (const OutputLine& line : lines) (line.channel == Channel::standardOutput ? w.out : w.err) += line.text;
  return w;
}

// Fields other than kind, text and detail keep their defaults; the caller sets whatever else the
// kind needs, as fullModel() does with unitCode.
ReportNote textNote(NoteKind kind, std::string text, std::string detail = "") {
  ReportNote note{kind};
  note.text = std::move(text);
  note.detail = std::move(detail);
  return note;
}

// A small full result: a card share split with the host, a unit note, an
// initialisation step and its log data, a parity note, a sensor alert, a
// notice, a root cause reached along two paths and two fault codes.
ReportModel fullModel() {
  ReportModel model;
  model.heading = {"261216,08:04:19", "00042", "1", "ERROR CORE [CORE03]", "ERROR CORE [03]"};
  // The unit holds 100 percent of the card's part. With SPLIT_25_75 the document shows it as 25
  // and adds a host entry with the other 75.
  model.table = SuspectTable{ShareSplit::SPLIT_25_75, {{"KR", 100, "KR-Board-A", "SN0001", "0000:3b:00.0"}}};
  ReportNote unit = textNote(NoteKind::unitFailure, "CORE03 Scalar Processor failure", "EIA30A.5 unit");
  unit.unitCode = "V3SPAZ5";
  ReportNote logData{NoteKind::initLogData};
  // The empty second word stays as an empty string in the document's words, while the text line
  // shows its sixteen places as dashes.
  logData.words = {"03021F000000000E", ""};
  ReportNote parity{NoteKind::parityError};
  parity.core = 3;
  ReportNote alert{NoteKind::sensorAlert};
  alert.alert = std::make_shared<const SensorAlert>(SensorAlert{
      "0000000000000085", "0104200000000000", "Polling ERROR", "Chip Sensor ALERT", "CORE#00 Temp. : 105.20 deg", {}});
  // Six notes go in and five come out, since groupEnd gets no entry in the document. The blank
  // that begins the step's detail is dropped there as well.
  model.notes = {unit,
                 textNote(NoteKind::initStep, "3.2.31 Download SBus Master firmware", " (Status error detection)"),
                 logData,
                 {NoteKind::groupEnd},
                 parity,
                 alert};
  model.notices = {NoticeKind::errorBitsCut};
  model.event = {"ERR_CORE", "03", "", "ST=0000"};
  model.card = CardInfo{"KR-Board-A", "SN0001", "0000:3b:00.0"};
  // The description holds quotes and a tab, which must come out escaped, and a final newline,
  // which must be gone. The address 0x80418908 becomes the string 80418908, and the one cause
  // reached along two paths gives paths 2 beside an error bit count of 3.
  model.analysis = AnalysisFacts{
      3,
      {{{.bitName = "EIA30A", .description = "leaf \"A\"\tof core 3\n", .upperAddress = 0x80418900,
         .address = 0x80418908, .upperBit = 0, .bit = 5, .caseNumber = 5},
        2}},
      {"V3SPAZ5", "fruKR"}};
  return model;
}

// Compared byte for byte, so key order, the indent of two blanks and the final newline are part of
// the expectation; a new or moved key means an edit here.
const char* const kFullDocument = R"json({
  "schemaVersion": 1,
  "logNumber": "00042",
  "card": {
    "number": "1",
    "boardName": "KR-Board-A",
    "serialNumber": "SN0001",
    "busId": "0000:3b:00.0"
  },
  "event": {
    "time": "261216,08:04:19",
    "category": "ERR_CORE",
    "errorCode": "03",
    "status": "ST=0000",
    "titles": {
      "console": "ERROR CORE [CORE03]",
      "syslog": "ERROR CORE [03]"
    }
  },
  "errorBitCount": 3,
  "rootCauses": [
    {
      "bitName": "EIA30A",
      "caseNumber": 5,
      "description": "leaf \"A\"\tof core 3",
      "address": "80418908",
      "bit": 5,
      "paths": 2
    }
  ],
  "faultCodes": [
    "V3SPAZ5",
    "fruKR"
  ],
  "suspects": {
    "split": "25/75",
    "units": [
      {
        "unit": "KR",
        "percent": 25,
        "name": "KR-Board-A",
        "serialNumber": "SN0001",
        "busId": "0000:3b:00.0"
      }
    ],
    "host": {
      "unit": "KH",
      "percent": 75,
      "name": "Other(MB,PCIe-riser,CPU etc)"
    }
  },
  "notes": [
    {
      "kind": "unitFailure",
      "unit": "V3SPAZ5",
      "text": "CORE03 Scalar Processor failure",
      "detail": "EIA30A.5 unit"
    },
    {
      "kind": "initStep",
      "text": "3.2.31 Download SBus Master firmware",
      "detail": "(Status error detection)"
    },
    {
      "kind": "initLogData",
      "words": [
        "03021F000000000E",
        ""
      ],
      "text": "(Log data: 03021F00 0000000E -------- --------)"
    },
    {
      "kind": "parityError",
      "core": 3,
      "text": "AVSDEP_EVL_Parity_Error[CORE#3]"
    },
    {
      "kind": "sensorAlert",
      "alertWord": "0000000000000085",
      "sensorWord": "0104200000000000",
      "logData": "(Log data : 00000000 00000085 01042000 00000000)",
      "alertKind": "Polling ERROR",
      "sensorTitle": "Chip Sensor ALERT",
      "value": "CORE#00 Temp. : 105.20 deg",
      "railAlerts": []
    }
  ],
  "notices": [
    {
      "kind": "errorBitsCut",
      "text": "Notice: more error bits were set than the analysis holds; only the first 262144 were analysed."
    }
  ]
}
)json";

TEST(JsonRendererTest, FullResultIsOneDocumentAtTheEnd) {
  JsonRenderer renderer;
  // No line may appear before finish(), or standard output would hold more than the one document.
  EXPECT_TRUE(renderer.report(fullModel()).empty());
  const Written w = written(renderer.finish(0));
  EXPECT_EQ(w.out, kFullDocument);
  EXPECT_EQ(w.err, "");
}

// The short result has no card facts, no analysis and no table; its event is
// named by the log summary.
TEST(JsonRendererTest, ShortResultCarriesTheEventNameAndStatus) {
  JsonRenderer renderer;
  // The name ERROR_LINK stays as it is under eventName, while both titles show it with a blank.
  // Keys without data, such as rootCauses and suspects, are left out, but notices is written even
  // when it is empty.
  renderer.report(precedingLogReport("261215,23:59:01", "00041", "2", "ERROR_LINK"));
  EXPECT_EQ(written(renderer.finish(0)).out, R"({
  "schemaVersion": 1,
  "logNumber": "00041",
  "card": {
    "number": "2"
  },
  "event": {
    "time": "261215,23:59:01",
    "eventName": "ERROR_LINK",
    "status": "ST=0002",
    "titles": {
      "console": "ERROR LINK",
      "syslog": "ERROR LINK"
    }
  },
  "notes": [
    {
      "kind": "precedingLog",
      "text": "Please refer to the preceding log."
    }
  ],
  "notices": []
}
)");
}

// A failed run: the console's message on standard error as it is, and in the
// document its text without the last newline, the first message's kind and
// the exit status.
TEST(JsonRendererTest, FailureGivesTheErrorAndTheConsoleMessage) {
  struct Case {
    RunMessage message;
    std::string document;
  };
  // An empty log number removes the logNumber key, while an empty text is still written. Inside
  // the raw strings \n is two characters, the JSON escape for the line break within the message.
  const Case cases[] = {
      {{MessageKind::archiveMissing, "00042", ""}, R"({
  "schemaVersion": 1,
  "logNumber": "00042",
  "error": {
    "kind": "archiveMissing",
    "text": "Error : Not found log data file in the log directory.\n        Please check whether there is a log data file in the log directory.",
    "exitStatus": 1
  }
}
)"},
      {{MessageKind::outOfMemory, "", ""}, R"({
  "schemaVersion": 1,
  "error": {
    "kind": "outOfMemory",
    "text": "",
    "exitStatus": 1
  }
}
)"},
  };
  for (const Case& c : cases) {
    // A renderer gathers the text of its messages and keeps the kind of the first, so sharing one
    // between cases would carry the first error into the second document.
    JsonRenderer renderer;
    const Written message = written(renderer.message(c.message));
    EXPECT_EQ(message.out, "");
    // The expected text comes from ConsoleRenderer itself, so a change of wording there cannot
    // make the two outputs differ unnoticed.
    EXPECT_EQ(message.err, written(ConsoleRenderer().message(c.message)).err);
    EXPECT_EQ(written(renderer.finish(1)).out, c.document);
  }
}

// Texts from the card and the tables are hostile: bytes that are not UTF-8
// become U+FFFD, control characters are escaped, and the document stays one.
TEST(JsonRendererTest, HostileTextsStayInsideTheirStrings) {
  ReportModel model = fullModel();
  // Seven bytes: K, R, two that are never valid in UTF-8, then a quote, a brace and a newline that
  // could end the string early if written raw.
  model.card->boardName = std::string("KR\xff\xfe\"}\n", 7);
  model.heading.consoleTitle = std::string("\x01\x7f", 2);
  JsonRenderer renderer;
  renderer.report(model);
  const std::string out = written(renderer.finish(0)).out;
  // Each bad byte gives its own U+FFFD, which is ef bf bd in UTF-8, hence two in a row. The quote
  // and the newline must appear as escapes.
  EXPECT_NE(out.find(R"("boardName": "KR)" "\xef\xbf\xbd\xef\xbf\xbd" R"(\"}\n",)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("console": "\u0001)" "\x7f\""), std::string::npos) << out;
}

}  // namespace
}  // namespace krlog::analysis
