/*
 * Pins the two title lookups and the console heading built from them. Rows of both tables are
 * checked for count and unique keys, then literal cases run through titleFor and titleForEventName
 * in both title forms, including keys that must give an empty title. The last test follows the
 * path of a report: a stamp becomes time text, a category and code become a title, and
 * headingLines joins them with the log and card numbers. The tests share no state, so they can run
 * in any order.
 */
#include "analysis/core/event_titles.h"

#include <gtest/gtest.h>

#include <set>

namespace krlog::analysis {
namespace {

// The exact sizes catch a row lost or added by accident, so a deliberate table change must update
// them too.
TEST(EventTitleTableTest, EveryRowAndKeyOnce) {
  EXPECT_EQ(eventTitleRows().size(), 182u);
  EXPECT_EQ(eventNameTitleRows().size(), 180u);
  std::set<std::pair<std::string_view, std::string_view>> keys;
  for (const EventTitleRow& row : eventTitleRows()) {
    // A failed insert means a repeated key, where the title returned would depend on which row the
    // lookup meets first. The same code may recur under another category, because the pair is the
    // key.
    EXPECT_TRUE(keys.emplace(row.category, row.codeKey).second) << row.category << row.codeKey;
    // Keys are stored in lower case while callers may pass either case, as "0a" and "0A" do below.
    for (char c : row.codeKey) EXPECT_FALSE(c >= 'A' && c <= 'Z') << row.codeKey;
  }
  std::set<std::string_view> names;
  for (const EventNameTitleRow& row : eventNameTitleRows()) {
    EXPECT_TRUE(names.insert(row.eventName).second) << row.eventName;
  }
}

// Category is matched exactly, so "err_core" finds nothing, while the code is matched without
// regard to case. Categories that ignore the code accept even "zz" or an empty one.
TEST(TitleForTest, ByCategoryAndCode) {
  struct Case {
    std::string_view category, code, console, syslog;
  };
  // The console unit is the decimal offset of the hexadecimal code within its range: ERR_CORE 11
  // is 0x11 = 17, hence CORE17, and ERR_CCMN 29 is 0x29 - 0x18 = 17, hence NRT17. Codes just past
  // a range or in a gap, such as 12, 46 and 96, pin the empty result.
  const Case cases[] = {
      {"ERR_CORE", "00", "ERROR CORE [CORE00]", "ERROR CORE [00]"},
      {"ERR_CORE", "0a", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERR_CORE", "0A", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERR_CORE", "11", "ERROR CORE [CORE17]", "ERROR CORE [11]"},
      {"ERR_CORE", "12", "", ""},
      {"ERR_CORE", "ff", "ERROR CORE [FF]", "ERROR CORE [FF]"},
      {"ERR_CORE", "0", "", ""},
      {"ERR_CORE", "000", "", ""},
      {"ERR_CCMN", "18", "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
      {"ERR_CCMN", "29", "ERROR CORE CMN [NRT17]", "ERROR CORE CMN [29]"},
      {"ERR_CCMN", "30", "ERROR CORE CMN [LLC00]", "ERROR CORE CMN [30]"},
      {"ERR_CCMN", "3F", "ERROR CORE CMN [LLC15]", "ERROR CORE CMN [3F]"},
      {"ERR_CCMN", "45", "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
      {"ERR_CCMN", "46", "", ""},
      {"ERR_HBM", "dd", "ERROR HBM [HBM5]", "ERROR HBM [DD]"},
      {"ERR_CHIP", "48", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"ERR_CHIP", "ff", "ERROR CHIP CMN [FF]", "ERROR CHIP CMN [FF]"},
      {"ERR_ENVE", "zz", "ERROR ENV", "ERROR ENV"},
      {"ERR_SENS", "4c", "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
      {"ERR_LINK", "xx", "ERROR LINK", "ERROR LINK"},
      {"ERR_LINK", "", "ERROR LINK", "ERROR LINK"},
      {"ERR_INIT", "d1", "ERROR INIT", "ERROR INIT"},
      {"ERR_HTBT", "d3", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
      {"ERR_HTBT", "d5", "", ""},
      {"CRCT_MCU", "55", "CORRECTABLE ERR [MCU5 Memory]", "CORRECTABLE ERR [55]"},
      {"CRCT_LLC", "67", "CORRECTABLE ERR [LLC15 Memory]", "CORRECTABLE ERR [67]"},
      {"CRCT_COR", "79", "CORRECTABLE ERR [CORE17 Data Path]", "CORRECTABLE ERR [79]"},
      {"CRCT_CMN", "8f", "CORRECTABLE ERR [LLC15 Data Path]", "CORRECTABLE ERR [8F]"},
      {"CRCT_CMN", "90", "CORRECTABLE ERR [MCU0 Data Path]", "CORRECTABLE ERR [90]"},
      {"CRCT_CMN", "96", "", ""},
      {"CRCT_CMN", "98", "CORRECTABLE ERR [PEU Data Path]", "CORRECTABLE ERR [98]"},
      {"CRCT_CMN", "99", "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
      {"CRCT_VCC", "9c", "CORRECTABLE ERR [VCC2 Memory]", "CORRECTABLE ERR [9C]"},
      {"CRCT_VRE", "a0", "CORRECTABLE ERR [CORE00 VR]", "CORRECTABLE ERR [A0]"},
      {"CRCT_LTC", "c9", "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
      {"CRCT_ERR", "ff", "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
      {"WARN_ENV", "00", "WARNING ENV", "WARNING ENV"},
      {"WARN_SEN", "00", "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
      {"err_core", "00", "", ""},
      {"xxx_xxxx", "xx", "", ""},
  };
  for (const Case& c : cases) {
    // Both forms are checked for each case, since they come from separate columns of the same row.
    EXPECT_EQ(titleFor(c.category, c.code, TitleForm::console), c.console) << c.category << c.code;
    EXPECT_EQ(titleFor(c.category, c.code, TitleForm::syslog), c.syslog) << c.category << c.code;
  }
}

TEST(TitleForEventNameTest, ByTheSummarysEventName) {
  struct Case {
    std::string_view name, console, syslog;
  };
  // ERROR_CHIP_CMN is the prefix key: it matches with or without "(48)", but not in lower case.
  // Whole keys ignore case yet tolerate no extra text, so "ERROR_LINK " with its trailing space
  // finds nothing.
  const Case cases[] = {
      {"ERROR_CORE(0a)", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"error_core(0A)", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERROR_CORE(ff)", "ERROR CORE [FF]", "ERROR CORE [FF]"},
      {"ERROR_CORE_CMN(18)", "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
      {"ERROR_CORE_CMN(45)", "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
      {"Error_Core_Cmn(FF)", "ERROR CORE CMN [ff]", "ERROR CORE CMN [FF]"},
      {"ERROR_HBM(D8)", "ERROR HBM [HBM0]", "ERROR HBM [D8]"},
      {"ERROR_CHIP_CMN", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"ERROR_CHIP_CMN(48)", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"error_chip_cmn(48)", "", ""},
      {"ERROR_ENV", "ERROR ENV", "ERROR ENV"},
      {"ERROR_CHIP_SENSOR", "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
      {"ERROR_LINK", "ERROR LINK", "ERROR LINK"},
      {"ERROR_INIT", "ERROR INIT", "ERROR INIT"},
      {"ERROR_HEARTBEAT(d4)", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
      {"CORRECTABLE_ERR(50)", "CORRECTABLE ERR [MCU0 Memory]", "CORRECTABLE ERR [50]"},
      {"CORRECTABLE_ERR(99)", "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
      {"CORRECTABLE_ERR(c9)", "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
      {"CORRECTABLE_ERR(ff)", "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
      {"CORRECTABLE_ERR(96)", "", ""},
      {"WARNING_ENV", "WARNING ENV", "WARNING ENV"},
      {"WARNING_CHIP_SENSOR", "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
      {"ERROR_LINK ", "", ""},
      {"ERROR_CHIP_SENSOR(4c)", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleForEventName(c.name, TitleForm::console), c.console) << c.name;
    EXPECT_EQ(titleForEventName(c.name, TitleForm::syslog), c.syslog) << c.name;
  }
}

TEST(HeadingTest, TimeTextAndLines) {
  EXPECT_EQ(reportTimeText("261216080419"), "261216,08:04:19");
  // Characters are placed by position without a digit check, so a masked stamp keeps its layout.
  EXPECT_EQ(reportTimeText("xxxxxxxxxxxx"), "xxxxxx,xx:xx:xx");
  // Ten characters fill the date, hour and minute; the seconds are absent but their colon remains.
  EXPECT_EQ(reportTimeText("2612160804"), "261216,08:04:");
  EXPECT_EQ(reportTimeText(""), ",::");

  const std::string title = titleFor("ERR_CORE", "0A", TitleForm::console);
  OutputLines lines = headingLines(reportTimeText("261216080419"), "00042", "1", title);
  // Fatal on mismatch, because the indexing below would otherwise read past the end.
  ASSERT_EQ(lines.size(), 3u);
  // Three spaces precede a five-digit log number, but two precede the seven-digit one below, so
  // the gap depends on the number's length.
  EXPECT_EQ(lines[0].text, "261216,08:04:19   00042  KR1 ERROR CORE [CORE10]\n");
  EXPECT_EQ(lines[1].text, "\n");
  EXPECT_EQ(lines[2].text, "<Log No.00042 Korrin 3.0 Analysis Result>\n");

  // The lower-case category yields an empty title, which must still produce a heading.
  lines = headingLines(reportTimeText("261216080419"), "1234567", "1",
                       titleFor("err_core", "0A", TitleForm::console));
  // The space after the card number stays even with no title behind it.
  EXPECT_EQ(lines[0].text, "261216,08:04:19  1234567  KR1 \n");
  EXPECT_EQ(lines[2].text, "<Log No.1234567 Korrin 3.0 Analysis Result>\n");
}

}  // namespace
}  // namespace krlog::analysis
