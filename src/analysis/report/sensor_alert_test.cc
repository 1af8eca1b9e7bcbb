/*
 * Checks the sensor alert at three depths: one reading turned into its value text, an alert word
 * and sensor word decoded together, and the note appended for an event. The first two groups are
 * tables of inputs and expected text. The last uses a fixture whose starting state yields an
 * alert, so a test changes a field and looks at the effect. Its results pass through the console
 * or system-log rendering, which ties the expected text to those renderers as well.
 */
#include "analysis/report/sensor_alert.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/report/note_text.h"
#include "analysis/report/renderer.h"
#include "analysis/report/sensor_table.h"

namespace krlog::analysis {
namespace {

// Covers the seven conversions. For id 14, 0x5A40 is 23104; shifted right by 6 it is 361, a
// quarter of that is 90.25, and less 64 it prints 26.25. The id 1B pair differs only in the top
// six bits, which the 10-bit mask drops, so both give 100 * 7.8 = 780.00. Id 2B lies just past the
// last row and gives empty text.
TEST(SensorValueTest, ConversionsPrintAsPlainDoubles) {
  struct Case {
    const char* sensorId;
    unsigned reading;
    const char* text;
  };
  const Case cases[] = {
      {"01", 0x0000, "CORE#00 Temp. : 356.01 deg"},
      // 1500 * -0.23751 + 356.01 = -0.25499999999999545 with both steps rounded;
      // a fused multiply-add would give -0.25500000000000744 and print -0.26.
      {"01", 0x05DC, "CORE#00 Temp. : -0.25 deg"},
      {"05", 0x1194, "CORE#05 Temp. : -712.79 deg"},  // a fused multiply-add gives -712.78
      {"0D", 0xFFFF, "CORE#17 Temp. : -15209.21 deg"},
      {"0E", 0x002D, "HBM#0 Temp. : 45.00 deg"},
      {"13", 0xAB2D, "HBM#5 Temp. : 45.00 deg"},
      {"14", 0x5A40, "Diode#0 Temp. : 26.25 deg"},
      {"19", 0x0000, "Outlet Temp. : -64.00 deg"},
      {"1A", 0x0041, "VRM Temp. : 65.00 deg"},
      {"1B", 0x0064, "VDDH Volt. : 780.00 mV"},
      {"1B", 0xFC64, "VDDH Volt. : 780.00 mV"},
      {"1D", 0x03FF, "AVDD Volt. : 6393.75 mV"},
      {"20", 0x0064, "HBM VPP#2 Volt. : 1560.00 mV"},
      {"22", 0x0001, "HBM VPP#0 Volt. : 13.00 mV"},
      {"24", 0x0010, "EPS12V Volt. : 1000.00 mV"},
      {"26", 0x0003, "Edge3.3V Volt. : 51.60 mV"},
      {"28", 0x0001, "PLL VDD Volt. : 15.60 mV"},
      {"2A", 0xFFFF, "Edge 12V CURRENT : 131070.00 mA"},
      {"2B", 0x0001, ""},
      {"0a", 0x0001, ""},  // ids are upper case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sensorValueText(c.sensorId, c.reading), c.text) << c.sensorId << " " << c.reading;
  }
}

// Guards edits to the table: a format with no placeholder could not show its value, and a second
// percent sign would ask for an argument that is not there.
TEST(SensorValueTest, EveryRowHasOneValuePlaceholder) {
  for (const SensorRow& row : kSensorTable) {
    const std::string format = row.valueFormat;
    const std::size_t at = format.find("%.2f");
    // Has to be an ASSERT: with npos the next line would compute at + 1 as 0 and search from the
    // start of the format.
    ASSERT_NE(at, std::string::npos) << row.sensorId;
    EXPECT_EQ(format.find('%', at + 1), std::string::npos) << row.sensorId;
  }
}

// The kind is the last two digits of the alert word, the rail mask the three digits before them.
// In ...08018A the mask is 801, bits 11 and 0, hence the first and last rail names. The sensor
// word gives the id in its first two digits and the reading in the next four, so 0105DC... is
// sensor 01 with 0x05DC, or 1500.
TEST(DecodeSensorAlertTest, LinesByAlertKind) {
  struct Expected {
    std::string logData, kindLine, alertTitle, valueText;
    std::vector<std::string> railAlerts;
  };
  struct Case {
    const char* alertWord;
    const char* sensorWord;
    Expected expected;
  };
  // The 8C row shows two different chip names because the kind line follows the alert word while
  // the title comes from the sensor's own row. An unknown sensor, 2B, keeps the kind line but has
  // no title or value. Kind 81 is not in the kind table and lower-case 8a does not match 8A, so
  // both leave only the log data.
  const Case cases[] = {
      {"0000000000080185", "0105DC0000000000",
       {"(Log data : 00000000 00080185 0105DC00 00000000)", "Polling ERROR", "Chip Sensor ALERT",
        "CORE#00 Temp. : -0.25 deg", {}}},
      {"000000000000008D", "0E002D0000000000",
       {"(Log data : 00000000 0000008D 0E002D00 00000000)", "Polling ERROR(DC OFF)", "Chip Sensor ALERT",
        "HBM#0 Temp. : 45.00 deg", {}}},
      {"000000000000008B", "145A400000000000",
       {"(Log data : 00000000 0000008B 145A4000 00000000)", "ADT7462 ALERT", "ADT7462 ALERT",
        "Diode#0 Temp. : 26.25 deg", {}}},
      {"000000000000008C", "1BFC640000000000",
       {"(Log data : 00000000 0000008C 1BFC6400 00000000)", "ADT7411 ALERT", "ADT7462 ALERT",
        "VDDH Volt. : 780.00 mV", {}}},
      {"0000000000000085", "2B00010000000000",
       {"(Log data : 00000000 00000085 2B000100 00000000)", "Polling ERROR", "", "", {}}},
      {"000000000008018A", "0100000000000000",
       {"(Log data : 00000000 0008018A 01000000 00000000)", "", "", "", {"PLL_VDD ALERT", "CORE VDD ALERT"}}},
      {"00000000000FFF8A", "0000000000000000",
       {"(Log data : 00000000 000FFF8A 00000000 00000000)",
        "",
        "",
        "",
        {"PLL_VDD ALERT", "AVDDH ALERT", "AVDD ALERT", "VDDH ALERT", "HBM_VPP3 ALERT", "HBM_VPP2 ALERT",
         "HBM_VPP1 ALERT", "HBM_VDDC3 ALERT", "HBM_VDDC2 ALERT", "HBM_VDDC1 ALERT", "5V ALERT",
         "CORE VDD ALERT"}}},
      // Digits other than 0-9, A-F count as 0 in the mask and the reading.
      {"00000000000G0Z8A", "01XX05DC00000000",
       {"(Log data : 00000000 000G0Z8A 01XX05DC 00000000)", "", "", "", {}}},
      {"0000000000000081", "0105DC0000000000",
       {"(Log data : 00000000 00000081 0105DC00 00000000)", "", "", "", {}}},
      {"000000000000008a", "0105DC0000000000",
       {"(Log data : 00000000 0000008a 0105DC00 00000000)", "", "", "", {}}},
  };
  for (const Case& c : cases) {
    const SensorAlert alert = decodeSensorAlert(c.alertWord, c.sensorWord);
    // Only the first rendered line is compared here, since the log data is checked as text; the
    // remaining parts are compared as fields of the alert.
    EXPECT_EQ(sensorAlertLines(alert).front(), c.expected.logData);
    EXPECT_EQ(alert.kindLine, c.expected.kindLine) << c.alertWord;
    EXPECT_EQ(alert.alertTitle, c.expected.alertTitle) << c.alertWord;
    EXPECT_EQ(alert.valueText, c.expected.valueText) << c.alertWord;
    EXPECT_EQ(alert.railAlerts, c.expected.railAlerts) << c.alertWord;
  }
}

// The reading digits are X5DC. The X contributes 0 but keeps its place, so the value is 0x05DC and
// the text is the same as for a clean 05DC.
TEST(DecodeSensorAlertTest, NonHexDigitsOfTheReadingCountAsZero) {
  const SensorAlert alert = decodeSensorAlert("0000000000000085", "01X5DC0000000000");
  EXPECT_EQ(alert.valueText, "CORE#00 Temp. : -0.25 deg");
}

// Starts from a state that meets every condition for an alert: code 49, a level 4 environment
// error and both words with address and value. Registers 2 and 3 stay empty, which shows that the
// alert does not need them.
struct AppendSensorAlertTest : testing::Test {
  AppendSensorAlertTest() {
    flags.envErr4 = true;
    registers[0] = {"805080F0", "0000000000000085"};
    registers[1] = {"805080F8", "0105DC0000000000"};
  }

  // Collects into a new vector on each call, so a test can change a field and call again without
  // seeing notes from the earlier call.
  std::vector<ReportNote> notes() {
    std::vector<ReportNote> added;
    appendSensorAlert(errorCode, registers, flags, added);
    return added;
  }

  // The console lines of the notes added.
  OutputLines run() { return consoleNoteLines(notes()); }

  std::string errorCode = "49";
  std::array<EifRegister, 4> registers{};
  NoteFlags flags;
};

// Joins the lines before comparing, so the leading empty line, the ten-blank indent and the
// newline carried by each line are all fixed in one expectation.
TEST_F(AppendSensorAlertTest, ConsoleLinesIndentedAfterAnEmptyLine) {
  std::string text;
  for (const OutputLine& line : run()) {
    EXPECT_EQ(line.channel, Channel::standardOutput);
    text += line.text;
  }
  EXPECT_EQ(text,
            "\n"
            "          (Log data : 00000000 00000085 0105DC00 00000000)\n"
            "          Polling ERROR\n"
            "          Chip Sensor ALERT\n"
            "          CORE#00 Temp. : -0.25 deg\n");
}

// The sensor word still names sensor 01, yet no value line appears, because kind 8A lists rails
// only. The system-log form also drops the empty line and the indent seen on the console.
TEST_F(AppendSensorAlertTest, RailNamesAsSyslogMessages) {
  registers[0].valueText = "000000000008018A";
  EXPECT_EQ(syslogNoteTexts(notes()), (std::vector<std::string>{"(Log data : 00000000 0008018A 0105DC00 00000000)", "PLL_VDD ALERT",
                                             "CORE VDD ALERT"}));
}

// Five lines means the empty line, the log data, the kind line, the title and the value. The error
// code matches in either case, as D1 and d1 show.
TEST_F(AppendSensorAlertTest, OnlyForSensorEventsWithEnvironmentErrorAndBothWords) {
  EXPECT_EQ(run().size(), 5u);
  for (const char* code : {"4C", "D1", "d1"}) {
    errorCode = code;
    EXPECT_EQ(run().size(), 5u) << code;
  }
  for (const char* code : {"4a", "48", "d0", "ff", ""}) {
    errorCode = code;
    EXPECT_TRUE(run().empty()) << code;
  }
  // The loop above leaves an empty code behind, so a valid one is put back; otherwise the flag
  // checks below would see no lines for the wrong reason.
  errorCode = "49";
  flags.envErr4 = false;
  EXPECT_TRUE(run().empty());
  flags.envErr5 = true;
  EXPECT_EQ(run().size(), 5u);

  registers[1].valueText.clear();
  EXPECT_TRUE(run().empty());
  // Restores the second word so that the missing address of the first is the only reason left for
  // an empty result. A word counts as present only with both its address and its value.
  registers[1] = {"805080F8", "0105DC0000000000"};
  registers[0].addressText.clear();
  EXPECT_TRUE(run().empty());
}

}  // namespace
}  // namespace krlog::analysis
